// The short clips: the pops, the interface sounds and the side-completion fanfare.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

#include "soundgen/clips.h"
#include "soundgen/dsp.h"

namespace soundgen {

namespace {

std::vector<float> silence(double seconds, int rate) {
  return std::vector<float>(static_cast<size_t>(seconds * rate + 0.5), 0.0f);
}

// A bubble pressing in: the silicone skin snaps through and rings for a moment at a pitch that
// falls as the dome flattens, over a faint low thump of the air under it, with a short
// band-limited noise click where the skin lets go.
struct PopRecipe {
  double start_hz;    // body pitch at the snap
  double end_hz;      // body pitch it settles toward
  double drop_tau;    // time constant of the pitch fall, s
  double attack;      // body attack, s (a hair of attack keeps the start from clicking hard)
  double body_tau;    // body decay, s
  double mode_ratio;  // a second, inharmonic mode of the dome gives each pop its timbre
  double mode_level;
  double mode_tau;
  double thump_level;  // low air thump at half the settled pitch
  double click_hz;     // centre of the noise click
  double click_q;
  double click_level;
  double click_tau;
  double length;  // s
  uint64_t seed;
};

// Seven ordinary pops differ in size (pitch), stiffness (how fast the pitch falls and the ring
// dies) and skin (the second mode and the click), so repeated presses never sound like one sample.
// Entry 0 is the soft dimple: lower, rounder, slower, with only a breath of click.
constexpr std::array<PopRecipe, 8> kPops = {{
    {620, 205, 0.020, 0.0030, 0.040, 1.60, 0.10, 0.020, 0.45, 1100, 0.7, 0.10, 0.0030, 0.150, 10},
    {1500, 520, 0.010, 0.0004, 0.022, 2.30, 0.28, 0.010, 0.25, 3500, 1.2, 0.55, 0.0012, 0.090, 11},
    {1250, 430, 0.013, 0.0005, 0.028, 1.90, 0.22, 0.012, 0.30, 2800, 1.1, 0.45, 0.0014, 0.110, 12},
    {1800, 650, 0.008, 0.0003, 0.018, 2.60, 0.30, 0.008, 0.20, 4200, 1.3, 0.60, 0.0010, 0.075, 13},
    {1080, 375, 0.016, 0.0006, 0.034, 2.10, 0.20, 0.014, 0.35, 2400, 1.0, 0.40, 0.0016, 0.130, 14},
    {1650, 560, 0.009, 0.0004, 0.024, 2.45, 0.26, 0.009, 0.22, 3800, 1.2, 0.50, 0.0011, 0.095, 15},
    {1350, 480, 0.012, 0.0005, 0.030, 1.75, 0.18, 0.013, 0.30, 3100, 1.1, 0.48, 0.0013, 0.120, 16},
    {2000, 720, 0.007, 0.0003, 0.016, 2.80, 0.32, 0.007, 0.18, 4800, 1.4, 0.62, 0.0009, 0.070, 17},
}};

std::vector<float> render_pop_samples(const PopRecipe& r, int rate) {
  auto out = silence(r.length, rate);
  Noise noise(r.seed);
  Svf click_filter;
  click_filter.set(r.click_hz, r.click_q, rate);
  OnePole dc;
  dc.set(40.0, rate);
  Phase body, mode, thump;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double hz = r.end_hz + (r.start_hz - r.end_hz) * std::exp(-t / r.drop_tau);
    double onset = rise(t, r.attack);
    double v = sine(body.advance(hz, rate)) * onset * decay(t, r.body_tau);
    v += r.mode_level * sine(mode.advance(hz * r.mode_ratio, rate)) * onset * decay(t, r.mode_tau);
    v += r.thump_level * sine(thump.advance(r.end_hz * 0.5, rate)) * rise(t, 0.003) * decay(t, r.body_tau * 0.8);
    v += r.click_level * click_filter.bandpass(noise.next()) * rise(t, 0.0002) * decay(t, r.click_tau);
    out[i] = dc.highpass(static_cast<float>(v));
  }
  fade_out(out, 0.012, rate);
  normalize_peak(out, kPopPeak);
  return out;
}

// A damped resonance: the building block of ticks and knocks.
double ping(double t, double hz, double tau) { return std::sin(kTau * hz * t) * decay(t, tau); }

// A bell-like pluck by two-operator frequency modulation: the modulation index dies away faster
// than the note, so the tone starts bright and mellows as it rings.
void add_bell(std::vector<float>& out, int rate, double at, double hz, double level, double tau, double brightness) {
  auto first = static_cast<size_t>(at * rate);
  Phase carrier, modulator;
  Decay fade(tau, rate), mellow(0.07, rate);
  for (size_t i = first; i < out.size(); ++i) {
    double t = static_cast<double>(i - first) / rate;
    double index = brightness * mellow.next();
    double m = sine(modulator.advance(hz * 2.0, rate));
    double c = sine(carrier.advance(hz, rate) + index * m / kTau);
    out[i] += static_cast<float>(level * c * rise(t, 0.002) * fade.next());
  }
}

}  // namespace

Clip render_pop(int index) {
  assert(index >= 0 && index < static_cast<int>(kPops.size()));
  Clip clip{"pop" + std::to_string(index) + ".wav", kEffectRate, {}};
  clip.samples = render_pop_samples(kPops[static_cast<size_t>(index)], kEffectRate);
  return clip;
}

// A soft tick: a small hard plastic knock with its brightest edge filed off.
Clip render_click() {
  Clip clip{"click.wav", kEffectRate, silence(0.045, kEffectRate)};
  Noise noise(21);
  Svf air;
  air.set(5200.0, 0.9, clip.rate);
  OnePole soften;
  soften.set(7000.0, clip.rate);
  for (size_t i = 0; i < clip.samples.size(); ++i) {
    double t = static_cast<double>(i) / clip.rate;
    double v = ping(t, 1850.0, 0.0035) + 0.45 * ping(t, 3200.0, 0.0018);
    v *= rise(t, 0.0004);
    v += 0.25 * air.bandpass(noise.next()) * rise(t, 0.0002) * decay(t, 0.0008);
    clip.samples[i] = soften.lowpass(static_cast<float>(v));
  }
  fade_out(clip.samples, 0.010, clip.rate);
  normalize_peak(clip.samples, kInterfacePeak);
  return clip;
}

// A panel opening: a breath of air sweeping upward with a round bloop rising inside it.
Clip render_panel() {
  Clip clip{"panel.ogg", kEffectRate, silence(0.38, kEffectRate)};
  clip.ogg_quality = kEffectOggQuality;
  Noise noise(31);
  Svf sweep;
  OnePole soften;
  soften.set(6000.0, clip.rate);
  Phase bloop;
  for (size_t i = 0; i < clip.samples.size(); ++i) {
    double t = static_cast<double>(i) / clip.rate;
    double center = 450.0 * std::pow(2600.0 / 450.0, std::min(t / 0.28, 1.0));
    sweep.set(center, 1.4, clip.rate);
    double air = sweep.bandpass(noise.next()) * rise(t, 0.11) * decay(t - 0.11, 0.075);
    double bt = t - 0.03;
    double bloop_hz = 620.0 - 360.0 * std::exp(-std::max(bt, 0.0) / 0.04);
    double tone = bt < 0.0 ? 0.0 : sine(bloop.advance(bloop_hz, clip.rate)) * rise(bt, 0.008) * decay(bt, 0.07);
    clip.samples[i] = soften.lowpass(static_cast<float>(0.9 * air + 0.6 * tone));
  }
  fade_out(clip.samples, 0.06, clip.rate);
  normalize_peak(clip.samples, kInterfacePeak);
  return clip;
}

// The prize wheel: a pointer flicking over pegs while the wheel eases out, so the ticks start
// quick and spread apart as it slows, over a faint whirr that fades with the speed.
Clip render_wheel() {
  constexpr double kEase = 3.6;  // the turn, ending on easeOutCubic like the wheel's own tween
  constexpr int kPegs = 40;
  constexpr double kLength = 3.0;
  Clip clip{"wheel.ogg", kEffectRate, silence(kLength, kEffectRate)};
  clip.ogg_quality = kEffectOggQuality;
  auto& out = clip.samples;
  Noise noise(41);

  // The pointer passes peg k when the eased angle 1 - (1 - t/T)^3 reaches k/N.
  for (int k = 1; k < kPegs; ++k) {
    double at = kEase * (1.0 - std::cbrt(1.0 - static_cast<double>(k) / kPegs));
    if (at > kLength - 0.25) break;
    double speed = std::pow(1.0 - at / kEase, 2.0);  // relative to the start
    double pitch = noise.uniform(0.96, 1.04);
    double level = (0.55 + 0.45 * speed) * noise.uniform(0.85, 1.0);
    Svf snap;
    snap.set(3600.0, 1.0, clip.rate);
    auto first = static_cast<size_t>(at * clip.rate);
    auto last = std::min(out.size(), first + static_cast<size_t>(0.03 * clip.rate));
    for (size_t i = first; i < last; ++i) {
      double t = static_cast<double>(i - first) / clip.rate;
      double v = ping(t, 2500.0 * pitch, 0.0025) + 0.5 * ping(t, 1150.0 * pitch, 0.005);
      v *= rise(t, 0.0003);
      v += 0.35 * snap.bandpass(noise.next()) * decay(t, 0.0006);
      out[i] += static_cast<float>(level * v * (1.0 - static_cast<double>(i - first) / (last - first)));
    }
  }

  Svf whirr;
  whirr.set(320.0, 0.7, clip.rate);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / clip.rate;
    double speed = t < kEase ? std::pow(1.0 - t / kEase, 2.0) : 0.0;
    out[i] += static_cast<float>(0.12 * speed * rise(t, 0.05) * whirr.lowpass(noise.next()));
  }
  fade_out(out, 0.2, clip.rate);
  normalize_peak(out, kInterfacePeak);
  return clip;
}

// A coin landing: two bright bell notes a fourth apart, the second left to ring.
Clip render_coin() {
  Clip clip{"coin.ogg", kEffectRate, silence(0.48, kEffectRate)};
  clip.ogg_quality = kEffectOggQuality;
  constexpr double kSecond = 0.075;
  add_bell(clip.samples, clip.rate, 0.0, note_hz(83), 0.8, 0.05, 1.1);      // B5
  add_bell(clip.samples, clip.rate, kSecond, note_hz(88), 1.0, 0.14, 1.3);  // E6
  fade_out(clip.samples, 0.08, clip.rate);
  normalize_peak(clip.samples, kInterfacePeak);
  return clip;
}

// A side completed: a quick rising arpeggio that lands on a ringing major chord with a sparkle
// on top, in a small room.
Clip render_complete() {
  constexpr double kLength = 1.2;
  Clip clip{"complete.ogg", kEffectRate, silence(kLength, kEffectRate)};
  clip.ogg_quality = kEffectOggQuality;
  auto& dry = clip.samples;
  struct Note {
    double at, midi, level, tau;
  };
  constexpr std::array<Note, 12> kNotes = {{
      {0.00, 67, 0.50, 0.18},  // G4
      {0.08, 72, 0.55, 0.18},  // C5
      {0.16, 76, 0.60, 0.18},  // E5
      {0.24, 79, 0.62, 0.20},  // G5
      {0.36, 72, 0.45, 0.40},  // the chord: C5 E5 G5 C6
      {0.36, 76, 0.45, 0.40},
      {0.36, 79, 0.45, 0.40},
      {0.36, 84, 0.65, 0.42},
      {0.36, 60, 0.50, 0.35},  // C4 under it
      {0.46, 88, 0.22, 0.16},  // sparkle: E6 G6 C7
      {0.52, 91, 0.18, 0.14},
      {0.58, 96, 0.14, 0.12},
  }};
  for (const Note& n : kNotes) add_bell(dry, clip.rate, n.at, note_hz(n.midi), n.level, n.tau, 1.2);

  Reverb room(clip.rate, 0.78, 0.35);
  OnePole soften;
  soften.set(8000.0, clip.rate);
  for (float& x : dry) x = soften.lowpass(x + 0.35f * room.process(x));
  fade_out(dry, 0.35, clip.rate);
  normalize_peak(dry, kInterfacePeak);
  return clip;
}

std::vector<Clip> render_all() {
  std::vector<Clip> clips;
  for (int i = 0; i < static_cast<int>(kPops.size()); ++i) clips.push_back(render_pop(i));
  clips.push_back(render_click());
  clips.push_back(render_panel());
  clips.push_back(render_wheel());
  clips.push_back(render_coin());
  clips.push_back(render_complete());
  clips.push_back(render_music());
  return clips;
}

std::vector<float> mix_aligned(const std::vector<const Clip*>& clips) {
  size_t length = 0;
  for (const Clip* clip : clips) length = std::max(length, clip->samples.size());
  std::vector<float> sum(length, 0.0f);
  for (const Clip* clip : clips) {
    for (size_t i = 0; i < clip->samples.size(); ++i) sum[i] += clip->samples[i];
  }
  return sum;
}

}  // namespace soundgen
