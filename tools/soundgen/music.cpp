// The background music: eight bars at 60 beats a minute in F major, a warm pad over a soft bass,
// a sparse arpeggio and a small kalimba-like tune, all in a gentle room.
//
// It is built to loop without a seam. Every note is rendered on its own and added into the loop
// with wraparound, so whatever rings past the last bar lands at the start, exactly where a repeat
// would bring it; the slow swell completes whole cycles in the loop; and the room and the filters
// run over the loop once to warm up before the pass that is kept, so their tails wrap too.

#include <array>

#include "soundgen/clips.h"
#include "soundgen/dsp.h"

namespace soundgen {

namespace {

constexpr int kRate = kMusicRate;
constexpr double kBeat = 1.0;  // seconds, 60 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 8;
constexpr double kBar = kBeat * kBeatsPerBar;
constexpr double kLoop = kBar * kBars;

long to_sample(double seconds) { return std::lround(seconds * kRate); }

// One note's own samples, `length` seconds long, from a function of the time since its start.
template <class Voice>
std::vector<float> render_note(double length, Voice&& voice) {
  std::vector<float> note(static_cast<size_t>(to_sample(length)));
  for (size_t i = 0; i < note.size(); ++i) note[i] = static_cast<float>(voice(double(i) / kRate));
  return note;
}

// The progression, two bars each, with the pad voiced so each change moves by small steps:
// Fmaj7, Am7, Bbmaj7, then C9sus4 leading home. MIDI note numbers.
struct Chord {
  int bass;
  std::array<int, 4> pad;
};
constexpr std::array<Chord, 4> kChords = {{
    {41, {53, 57, 60, 64}},  // F2 | F3 A3 C4 E4
    {45, {55, 57, 60, 64}},  // A2 | G3 A3 C4 E4
    {46, {53, 57, 58, 62}},  // Bb2 | F3 A3 Bb3 D4
    {48, {53, 55, 58, 62}},  // C3 | F3 G3 Bb3 D4
}};

// The tune, as (bar, beat, note). It ends on a pickup into its own first note.
struct Step {
  int bar;
  double beat;
  int midi;
};
constexpr std::array<Step, 24> kTune = {{
    {0, 0.0, 69}, {0, 1.0, 72}, {0, 2.0, 76}, {1, 0.5, 74}, {1, 1.5, 72}, {1, 3.0, 69}, {2, 0.0, 76}, {2, 1.5, 72},
    {2, 2.5, 79}, {3, 0.0, 76}, {3, 2.0, 74}, {3, 3.0, 72}, {4, 0.0, 74}, {4, 1.5, 77}, {4, 2.0, 81}, {5, 0.0, 79},
    {5, 1.0, 77}, {5, 2.0, 74}, {6, 0.0, 77}, {6, 1.5, 79}, {6, 2.0, 74}, {7, 0.0, 72}, {7, 2.0, 74}, {7, 3.5, 67},
}};

// A warm pad note: three slightly detuned voices of a sine with a touch of its second and third
// harmonics, swelling in and out.
std::vector<float> pad_note(double hz, double hold, Noise& noise) {
  constexpr double kAttack = 0.9, kRelease = 2.0;
  std::array<Phase, 3> voices = {Phase(noise.uniform(0, 1)), Phase(noise.uniform(0, 1)), Phase(noise.uniform(0, 1))};
  constexpr std::array<double, 3> kDetune = {-0.0040, 0.0, 0.0042};  // about 7 cents
  return render_note(hold + kRelease, [&](double t) {
    double v = 0.0;
    for (size_t k = 0; k < voices.size(); ++k) {
      double p = voices[k].advance(hz * (1.0 + kDetune[k]), kRate);
      // The harmonics from the fundamental's sine and cosine: sin 2p = 2 s c, sin 3p = s (3 - 4 s^2).
      double s = sine(p), c = sine(p + 0.25);
      v += s + 0.22 * (2.0 * s * c) + 0.07 * s * (3.0 - 4.0 * s * s);
    }
    return v / 3.0 * swell(t, kAttack, hold, kRelease);
  });
}

// A soft pluck by frequency modulation; `ratio` 1 is warm, 2 is nearer a kalimba tine.
std::vector<float> pluck_note(double hz, double ratio, double brightness, double tau) {
  constexpr double kLength = 3.2;
  Phase carrier, modulator;
  Decay fade(tau, kRate), mellow(0.09, kRate);
  return render_note(kLength, [&](double t) {
    double index = brightness * mellow.next();
    double m = sine(modulator.advance(hz * ratio, kRate));
    double c = sine(carrier.advance(hz, kRate) + index * m / kTau);
    return c * rise(t, 0.006) * fade.next() * swell(t, 0.0, kLength - 0.6, 0.6);
  });
}

// A round bass note: a sine with a little second harmonic so small speakers still hint at it.
std::vector<float> bass_note(double hz) {
  Phase phase;
  Decay fade(2.2, kRate);
  return render_note(kBar - 0.1, [&](double t) {
    double p = phase.advance(hz, kRate);
    return (sine(p) + 0.18 * sine(2.0 * p)) * rise(t, 0.03) * fade.next() * swell(t, 0.0, kBar - 0.7, 0.6);
  });
}

}  // namespace

Clip render_music() {
  auto length = static_cast<size_t>(to_sample(kLoop));
  std::vector<float> pad(length, 0.0f), plucks(length, 0.0f), bass(length, 0.0f);
  Noise noise(51);

  for (size_t c = 0; c < kChords.size(); ++c) {
    double start = 2.0 * kBar * static_cast<double>(c);
    for (int midi : kChords[c].pad) {
      add_wrapped(pad, to_sample(start), pad_note(note_hz(midi), 2.0 * kBar, noise), 0.25f);
    }
    for (int bar = 0; bar < 2; ++bar) {
      add_wrapped(bass, to_sample(start + bar * kBar), bass_note(note_hz(kChords[c].bass)), 0.42f);
    }
  }

  // The arpeggio climbs the pad's chord an octave up on a 3-3-2 pattern of eighths, answered in
  // the second bar of each chord on the way down. Small shifts in time and level keep it from
  // sounding machine-made.
  constexpr std::array<std::array<int, 8>, 2> kPattern = {{
      {0, -1, -1, 1, -1, -1, 2, -1},
      {3, -1, -1, 2, -1, -1, 1, 0},
  }};
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[static_cast<size_t>(bar / 2)];
    const auto& pattern = kPattern[static_cast<size_t>(bar % 2)];
    for (int slot = 0; slot < 8; ++slot) {
      if (pattern[slot] < 0) continue;
      double at = bar * kBar + slot * kBeat / 2.0 + noise.uniform(-0.006, 0.006);
      float level = static_cast<float>(0.16 * noise.uniform(0.85, 1.0));
      double hz = note_hz(chord.pad[static_cast<size_t>(pattern[slot])] + 12);
      add_wrapped(plucks, to_sample(at), pluck_note(hz, 1.0, 0.9, 0.55), level);
    }
  }
  for (const Step& step : kTune) {
    double at = step.bar * kBar + step.beat * kBeat + noise.uniform(-0.005, 0.005);
    float level = static_cast<float>(0.34 * noise.uniform(0.9, 1.0));
    add_wrapped(plucks, to_sample(at), pluck_note(note_hz(step.midi), 2.0, 1.1, 0.8), level);
  }

  // The pad breathes once per chord; four whole cycles in the loop keep the seam out of it.
  for (size_t i = 0; i < length; ++i) {
    double cycles = 4.0 * static_cast<double>(i) / static_cast<double>(length);
    pad[i] *= static_cast<float>(1.0 + 0.12 * sine(cycles - 0.25));
  }
  Svf pad_tone;
  pad_tone.set(1800.0, 0.7, kRate);
  process_looped(pad, [&](float x) { return pad_tone.lowpass(x); });

  std::vector<float> mix(length, 0.0f);
  for (size_t i = 0; i < length; ++i) mix[i] = pad[i] + plucks[i] + bass[i];
  std::vector<float> send(length, 0.0f);
  for (size_t i = 0; i < length; ++i) send[i] = plucks[i] + 0.3f * pad[i];
  Reverb room(kRate, 0.86, 0.45);
  process_looped(send, [&](float x) { return room.process(x); });

  // A last gentle shelf of the top and of any offset, looped like the rest.
  OnePole offset;
  offset.set(30.0, kRate);
  Svf top;
  top.set(5500.0, 0.7, kRate);
  for (size_t i = 0; i < length; ++i) mix[i] += 0.45f * send[i];
  process_looped(mix, [&](float x) { return top.lowpass(offset.highpass(x)); });

  normalize_peak(mix, kMusicPeak);
  return Clip{"music.ogg", kRate, std::move(mix)};
}

}  // namespace soundgen
