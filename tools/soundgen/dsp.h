// The small set of signal-processing parts the sound recipes are built from: a seeded noise
// source, a table sine, filters, envelopes, a reverb and the helpers that keep a loop seamless.
//
//   soundgen::Noise noise(7);
//   soundgen::Svf band;
//   band.set(3000.0, 1.2, 48000);
//   float click = band.bandpass(noise.next()) * soundgen::decay(t, 0.0015);
//
// Everything is deterministic: no clock, no global random state, the same samples every run.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace soundgen {

inline constexpr double kTau = 2.0 * std::numbers::pi;

// Frequency in Hz of a MIDI note number (69 is A4 at 440 Hz).
double note_hz(double midi);

// A sine of a phase counted in cycles, read from a table with linear interpolation; its error is
// far below the 16-bit floor and it costs a fraction of std::sin.
inline constexpr int kSineSize = 4096;
extern const std::array<float, kSineSize + 1> kSineTable;  // the last entry repeats the first
inline float sine(double cycles) {
  // Truncation instead of std::floor: without SSE4.1 floor is a library call, and this runs for
  // every partial of every sample.
  double whole = static_cast<double>(static_cast<int64_t>(cycles));
  double frac = cycles - whole;
  if (frac < 0.0) frac += 1.0;
  double position = frac * kSineSize;
  auto index = static_cast<int>(position);
  if (index >= kSineSize) index = kSineSize - 1;
  float t = static_cast<float>(position - index);
  return kSineTable[index] + (kSineTable[index + 1] - kSineTable[index]) * t;
}

// A permuted congruential generator: small, fast and the same on every machine.
class Noise {
 public:
  explicit Noise(uint64_t seed);
  uint32_t next_u32();
  // Uniform in [-1, 1).
  float next();
  // Uniform in [lo, hi).
  double uniform(double lo, double hi);

 private:
  uint64_t state_;
};

// A phase accumulator in cycles whose frequency may change every sample, so pitch sweeps stay
// continuous.
class Phase {
 public:
  explicit Phase(double start_cycles = 0.0) : cycles_(start_cycles) {}
  // Returns the phase of this sample, then advances by one sample at `hz`.
  double advance(double hz, int rate) {
    double now = cycles_;
    cycles_ += hz / rate;
    while (cycles_ >= 1.0) cycles_ -= 1.0;
    while (cycles_ < 0.0) cycles_ += 1.0;
    return now;
  }

 private:
  double cycles_;
};

// A topology-preserving state-variable filter: it stays stable when its cutoff moves every sample,
// which the swooshes rely on.
class Svf {
 public:
  void set(double cutoff_hz, double q, int rate);
  float lowpass(float x) {
    step(x);
    return low_;
  }
  float bandpass(float x) {
    step(x);
    return band_;
  }
  float highpass(float x) {
    step(x);
    return high_;
  }

 private:
  void step(float x);
  double g_ = 0.0, k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
  float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

// One-pole filters for gentle tone shaping and removing any offset.
class OnePole {
 public:
  void set(double cutoff_hz, int rate);
  float lowpass(float x) {
    z_ += a_ * (x - z_);
    return static_cast<float>(z_);
  }
  float highpass(float x) { return x - lowpass(x); }

 private:
  double a_ = 1.0, z_ = 0.0;
};

// A mono room reverb of parallel damped combs into series allpasses, tuned at 44.1 kHz and scaled
// to the clip's rate. `room` sets the comb feedback (0.7 small to 0.9 large), `damp` darkens the
// tail. It returns the wet signal only.
class Reverb {
 public:
  Reverb(int rate, double room, double damp);
  float process(float x);

 private:
  struct Line {
    std::vector<float> buffer;
    size_t at = 0;
    float store = 0.0f;
  };
  std::vector<Line> combs_;
  std::vector<Line> allpasses_;
  float feedback_, damp_;
};

// Exponential decay with time constant `tau` seconds, 1 at t = 0.
inline double decay(double t, double tau) { return t < 0.0 ? 0.0 : std::exp(-t / tau); }

// The same decay stepped one sample at a time, for the long loops where an exp per sample adds up.
class Decay {
 public:
  Decay(double tau, int rate) : step_(std::exp(-1.0 / (tau * rate))) {}
  // Returns the level of this sample, then moves to the next.
  double next() {
    double now = level_;
    level_ *= step_;
    return now;
  }

 private:
  double step_;
  double level_ = 1.0;
};

// Rises from 0 to 1 over `attack` seconds along a half cosine, then holds at 1.
double rise(double t, double attack);

// Attack, hold at full level until `release_at`, then fall to 0 over `release` seconds, all with
// half-cosine edges so no envelope corner clicks.
double swell(double t, double attack, double release_at, double release);

// Multiplies the last `seconds` of the clip by a half-cosine fade to exactly zero.
void fade_out(std::span<float> samples, double seconds, int rate);

// Scales the clip so its largest magnitude equals `peak`; silence stays silence.
void normalize_peak(std::span<float> samples, float peak);

// Adds `event` into the loop starting at `start`, wrapping whatever runs past the loop's end
// around to its beginning: a note that rings over the seam ends where a repeat would play it.
void add_wrapped(std::span<float> loop, long start, std::span<const float> event, float gain = 1.0f);

// Runs a stateful per-sample process over a loop as if it had been playing forever: one pass to
// fill the process's memory (reverb tails, filter state) with the loop's own end, then the pass
// that is kept. The result repeats without a seam.
template <class Process>
void process_looped(std::span<float> loop, Process&& process) {
  for (float x : loop) process(x);
  for (float& x : loop) x = process(x);
}

// Largest magnitude and root-mean-square of a clip, linear full scale.
struct Levels {
  float peak = 0.0f;
  float rms = 0.0f;
};
Levels measure(std::span<const float> samples);

// Full scale ratio to decibels; silence reads as -inf.
double to_dbfs(double linear);

}  // namespace soundgen
