// The rendered sound set: names, lengths, levels and the character each clip is meant to have.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "soundgen/clips.h"
#include "soundgen/dsp.h"
#include "tools/soundgen/rendered.h"

namespace {

using soundgen::Clip;

// Measures the rendered clips as plain sample arrays, so loudness, length, pitch and rhythm are
// checked by arithmetic and not by ear. The tests read one shared set through the two short
// accessors, by position or by file name. Pitch is judged by counting zero crossings, likeness by
// correlation, and the wheel's rhythm by the times at which its ticks begin.
const std::vector<Clip>& clips() { return rendered(); }
const Clip& clip(const std::string& file) { return rendered(file); }

// Crossings of zero per second: a rough pitch that needs no transform.
double crossings_per_second(const std::vector<float>& x, int rate) {
  int crossings = 0;
  // A sample of exactly zero counts as positive, so silence adds no crossings. A pure tone crosses
  // twice per period, so 440 Hz gives about 880.
  for (size_t i = 1; i < x.size(); ++i) crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
  return crossings * static_cast<double>(rate) / static_cast<double>(x.size());
}

double correlation(const std::vector<float>& a, const std::vector<float>& b) {
  size_t n = std::min(a.size(), b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += double(a[i]) * b[i];
    aa += double(a[i]) * a[i];
    bb += double(b[i]) * b[i];
  }
  // Dividing by both energies removes loudness: 1 means the same shape, -1 the same shape inverted
  // and 0 no likeness. The clips are compared from their first samples without shifting, over the
  // shorter length. Both need some sound in that stretch, or the divisor is zero.
  return ab / std::sqrt(aa * bb);
}

TEST(SoundSet, HasEveryClipTheGameLoadsWithinItsLengthAndPeak) {
  struct Case {
    const char* file;
    int rate;
    double min_seconds, max_seconds;
    float max_peak;
  };
  const Case cases[] = {
      {"pop0.wav", 48000, 0.06, 0.20, 0.125f},  {"pop1.wav", 48000, 0.06, 0.15, 0.125f},
      {"pop2.wav", 48000, 0.06, 0.15, 0.125f},  {"pop3.wav", 48000, 0.06, 0.15, 0.125f},
      {"pop4.wav", 48000, 0.06, 0.15, 0.125f},  {"pop5.wav", 48000, 0.06, 0.15, 0.125f},
      {"pop6.wav", 48000, 0.06, 0.15, 0.125f},  {"pop7.wav", 48000, 0.06, 0.15, 0.125f},
      {"click.wav", 48000, 0.02, 0.10, 0.18f},  {"panel.ogg", 48000, 0.2, 0.6, 0.18f},
      {"wheel.ogg", 48000, 2.5, 3.5, 0.18f},    {"coin.ogg", 48000, 0.2, 0.7, 0.18f},
      {"complete.ogg", 48000, 1.0, 1.4, 0.18f}, {"music.ogg", 24000, 30.0, 40.0, 0.27f},
  };
  // The clips are matched to the cases by position, so the order of the rendered set is checked
  // along with its size.
  ASSERT_EQ(clips().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& want = cases[i];
    const Clip& got = clips()[i];
    SCOPED_TRACE(want.file);
    EXPECT_EQ(got.file, want.file);
    EXPECT_EQ(got.rate, want.rate);
    EXPECT_GE(got.seconds(), want.min_seconds);
    EXPECT_LE(got.seconds(), want.max_seconds);
    auto levels = soundgen::measure(got.samples);
    EXPECT_LE(levels.peak, want.max_peak);
    // Loud enough to be heard: no clip is more than 6 dB under its ceiling.
    EXPECT_GE(levels.peak, want.max_peak / 2.0f);
  }
}

TEST(SoundSet, EffectsStartAndEndInSilence) {
  for (const Clip& c : clips()) {
    // The music is exempt from the checks on silent ends, which are meant for the short effects.
    if (c.file == "music.ogg") continue;
    SCOPED_TRACE(c.file);
    // A clip that starts or stops on a non-zero sample clicks on every play.
    EXPECT_LT(std::abs(c.samples.front()), 0.002f);
    EXPECT_EQ(c.samples.back(), 0.0f);
    // One two-hundredth of the rate is the last 5 ms, or 240 samples at 48000. The clip must be at
    // least that long for the start of the range to be valid.
    auto tail = std::vector<float>(c.samples.end() - c.rate / 200, c.samples.end());
    EXPECT_LT(soundgen::measure(tail).peak, 0.01f);
  }
}

TEST(Pops, EightStartedTogetherStayUnderFullScale) {
  std::vector<const Clip*> pops;
  for (int i = 0; i < 8; ++i) pops.push_back(&clip("pop" + std::to_string(i) + ".wav"));
  // Starts all eight pops on the same sample, the densest way they can be played together once
  // each.
  float together = soundgen::measure(soundgen::mix_aligned(pops)).peak;
  EXPECT_LT(together, 1.0f);
  // The pops' peaks fall at different moments, so the sum is well below eight times one.
  EXPECT_LT(together, 8 * soundgen::kPopPeak * 0.75f);
}

TEST(Pops, OrdinaryPopsDifferFromEachOtherAndTheDimpleIsLowest) {
  double dimple = crossings_per_second(clip("pop0.wav").samples, 48000);
  for (int i = 1; i <= 7; ++i) {
    const auto& a = clip("pop" + std::to_string(i) + ".wav").samples;
    SCOPED_TRACE(i);
    // Pop 0 must be clearly lower and not just lowest: if it has 1000 crossings per second, the
    // others need more than 1300.
    EXPECT_LT(dimple * 1.3, crossings_per_second(a, 48000));
    for (int j = i + 1; j <= 7; ++j) {
      // The absolute value is used because an inverted waveform sounds the same as the original.
      // Starting j after i visits each of the 21 pairs once.
      EXPECT_LT(std::abs(correlation(a, clip("pop" + std::to_string(j) + ".wav").samples)), 0.8)
          << "pop" << i << " and pop" << j << " sound alike";
    }
  }
}

TEST(Wheel, TicksSpreadApartAsTheWheelSlows) {
  const Clip& wheel = clip("wheel.ogg");
  float peak = soundgen::measure(wheel.samples).peak;
  std::vector<double> onsets;
  size_t quiet_until = 0;
  for (size_t i = 0; i < wheel.samples.size(); ++i) {
    if (i >= quiet_until && std::abs(wheel.samples[i]) > 0.3f * peak) {
      onsets.push_back(static_cast<double>(i) / wheel.rate);
      // Ignores the next 15 ms, which is 720 samples at 48000, so the ringing of one tick is not
      // counted as further ticks.
      quiet_until = i + static_cast<size_t>(0.015 * wheel.rate);
    }
  }
  // Also guards the indexing below, which needs at least two onsets.
  ASSERT_GE(onsets.size(), 20u);
  EXPECT_LT(onsets[1] - onsets[0], 0.05);
  EXPECT_GT(onsets.back() - onsets[onsets.size() - 2], 0.15);
  for (size_t k = 2; k < onsets.size(); ++k) {
    // A gap may be up to a tenth shorter than the one before, which leaves room for small errors
    // in the detected onsets. After a gap of 100 ms the next must be at least 90 ms.
    EXPECT_GE(onsets[k] - onsets[k - 1], 0.9 * (onsets[k - 1] - onsets[k - 2])) << "tick " << k;
  }
}

}  // namespace
