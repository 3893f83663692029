/*
 * Implements the building blocks that sound recipes call sample by sample or over whole buffers.
 * Noise, filters and reverb carry state from one call to the next, so samples must be fed in order
 * and each independent signal needs its own object. The envelopes are pure functions of time, and
 * the buffer helpers work in place on spans owned by the caller.
 */
#include "soundgen/dsp.h"

#include <algorithm>
#include <array>
#include <limits>

namespace soundgen {

// Filled before main(); nothing renders during static initialisation, and the table is a pure
// function of its index, so it reads the same in every run.
const std::array<float, kSineSize + 1> kSineTable = [] {
  std::array<float, kSineSize + 1> t{};
  for (int i = 0; i < kSineSize; ++i) t[i] = static_cast<float>(std::sin(kTau * i / kSineSize));
  // The extra entry lets `sine` read `index + 1` at the last index, 4095, without a wrap test.
  t[kSineSize] = t[0];
  return t;
}();

// Twelve notes double the frequency: 81 gives 880 Hz and 57 gives 220 Hz.
double note_hz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

Noise::Noise(uint64_t seed) : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) { next_u32(); }

uint32_t Noise::next_u32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // Rotates right by the old state's top five bits, 0 to 31. The mask turns the left shift into 0
  // when `rot` is 0, since shifting a 32-bit value by 32 is undefined.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Noise::next() { return static_cast<float>(next_u32() * (2.0 / 4294967296.0) - 1.0); }

double Noise::uniform(double lo, double hi) { return lo + (hi - lo) * (next_u32() / 4294967296.0); }

void Svf::set(double cutoff_hz, double q, int rate) {
  // The tangent below grows without bound at half the sample rate, so the cutoff stops just short
  // of it: 23520 Hz at 48 kHz. The integrator states are left alone, so the cutoff can move
  // mid-sound.
  double nyquist_safe = std::min(cutoff_hz, 0.49 * rate);
  g_ = std::tan(std::numbers::pi * nyquist_safe / rate);
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

// One step yields the low, band and high outputs together and advances both integrators. Calling
// two of the public outputs for the same sample would therefore step the filter twice.
void Svf::step(float x) {
  double v3 = x - ic2_;
  double v1 = a1_ * ic1_ + a2_ * v3;
  double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  low_ = static_cast<float>(v2);
  band_ = static_cast<float>(v1);
  high_ = static_cast<float>(x - k_ * v1 - v2);
}

// The share of the gap to the input closed per sample: 1000 Hz at 48 kHz gives about 0.123.
void OnePole::set(double cutoff_hz, int rate) { a_ = 1.0 - std::exp(-kTau * cutoff_hz / rate); }

Reverb::Reverb(int rate, double room, double damp)
    : feedback_(static_cast<float>(room)), damp_(static_cast<float>(damp)) {
  // The classic mutually prime delay lengths keep the combs' echoes from lining up into a buzz.
  constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
  double scale = rate / 44100.0;
  for (int length : kCombs) {
    // At 24 kHz the first comb shrinks from 1116 to 607 samples, which keeps its delay time. At
    // least one sample remains because `process` reads the buffer unconditionally.
    combs_.push_back({std::vector<float>(std::max<size_t>(1, static_cast<size_t>(length * scale)))});
  }
  for (int length : kAllpasses) {
    allpasses_.push_back({std::vector<float>(std::max<size_t>(1, static_cast<size_t>(length * scale)))});
  }
}

float Reverb::process(float x) {
  // The input is scaled down because eight resonant combs add up; this brings the wet signal to
  // roughly the loudness of the dry one.
  float in = x * 0.045f;
  float out = 0.0f;
  for (auto& comb : combs_) {
    float delayed = comb.buffer[comb.at];
    // The low-pass sits inside the feedback path, so highs lose more on each trip round the comb
    // and the tail darkens as it fades.
    comb.store = delayed * (1.0f - damp_) + comb.store * damp_;
    comb.buffer[comb.at] = in + comb.store * feedback_;
    if (++comb.at == comb.buffer.size()) comb.at = 0;
    out += delayed;
  }
  for (auto& allpass : allpasses_) {
    float delayed = allpass.buffer[allpass.at];
    allpass.buffer[allpass.at] = out + delayed * 0.5f;
    if (++allpass.at == allpass.buffer.size()) allpass.at = 0;
    out = delayed - out;
  }
  return out;
}

double rise(double t, double attack) {
  if (t <= 0.0) return 0.0;
  // With an attack of 0, any positive time returns here, before the division.
  if (t >= attack) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
}

double swell(double t, double attack, double release_at, double release) {
  if (t >= release_at + release) return 0.0;
  double level = rise(t, attack);
  // Multiplying the rise, rather than starting from 1, avoids a jump when the release begins
  // early: with attack 0.1 and release at 0.05 the fall starts from 0.5.
  if (t > release_at) level *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - release_at) / release);
  return level;
}

void fade_out(std::span<float> samples, double seconds, int rate) {
  // A fade longer than the clip covers the whole clip.
  auto length = std::min(samples.size(), static_cast<size_t>(seconds * rate));
  if (length == 0) return;
  size_t first = samples.size() - length;
  for (size_t i = 0; i < length; ++i) {
    // Reaches exactly zero on the last sample, so the clip ends in silence.
    double x = static_cast<double>(i + 1) / length;
    samples[first + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * x));
  }
}

void normalize_peak(std::span<float> samples, float peak) {
  float largest = measure(samples).peak;
  // Silence has no gain that would reach the peak, and dividing by zero would fill the clip with
  // invalid values.
  if (largest <= 0.0f) return;
  float gain = peak / largest;
  for (float& x : samples) x *= gain;
}

void add_wrapped(std::span<float> loop, long start, std::span<const float> event, float gain) {
  if (loop.empty()) return;
  auto length = static_cast<long>(loop.size());
  // `%` keeps the sign of a negative start, hence the second round: -3 in a loop of 10 becomes 7,
  // and 23 becomes 3. An event longer than the loop goes round again and adds to itself.
  long at = ((start % length) + length) % length;
  for (float x : event) {
    loop[static_cast<size_t>(at)] += x * gain;
    if (++at == length) at = 0;
  }
}

Levels measure(std::span<const float> samples) {
  Levels levels;
  double sum = 0.0;
  for (float x : samples) {
    levels.peak = std::max(levels.peak, std::abs(x));
    // Summed in double so that small squares are not lost in a long clip's total. An empty span
    // leaves both levels at 0.
    sum += static_cast<double>(x) * x;
  }
  if (!samples.empty()) levels.rms = static_cast<float>(std::sqrt(sum / samples.size()));
  return levels;
}

double to_dbfs(double linear) {
  if (linear <= 0.0) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(linear);
}

}  // namespace soundgen
