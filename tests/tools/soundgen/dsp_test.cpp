// The building blocks the loop's seamlessness and the clips' clean edges rest on.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "soundgen/dsp.h"

namespace {

TEST(Dsp, TableSineMatchesTheLibrarySineForAnyPhase) {
  soundgen::Noise noise(3);
  double worst = 0.0;
  for (int i = 0; i < 20000; ++i) {
    double cycles = noise.uniform(-5.0, 5.0);
    worst = std::max(worst, std::abs(soundgen::sine(cycles) - std::sin(soundgen::kTau * cycles)));
  }
  // Well under one 16-bit step (3e-5).
  EXPECT_LT(worst, 2e-6);
}

TEST(Dsp, WrappedEventsLandAtTheLoopsStart) {
  struct Case {
    long start;
    std::vector<float> want;
  };
  const std::vector<float> event = {1, 2, 3};
  const Case cases[] = {
      {0, {1, 2, 3, 0, 0}},
      {3, {3, 0, 0, 1, 2}},   // runs over the end
      {-1, {2, 3, 0, 0, 1}},  // starts before the loop: a pickup of the previous repeat
      {7, {0, 0, 1, 2, 3}},   // past the end: the same place in a later repeat
  };
  for (const Case& c : cases) {
    std::vector<float> loop(5, 0.0f);
    soundgen::add_wrapped(loop, c.start, event);
    EXPECT_EQ(loop, c.want) << "start " << c.start;
  }
}

// What the loop's room and filters do must look, at the seam, as if the loop had always been
// playing: one more pass of the same process over the loop gives the same samples again.
TEST(Dsp, LoopedProcessingRepeatsExactly) {
  const int rate = 24000;
  std::vector<float> loop(static_cast<size_t>(rate * 3), 0.0f);
  soundgen::Noise noise(5);
  for (size_t i = 0; i < loop.size(); i += 4000) loop[i] = noise.next();

  soundgen::Reverb room(rate, 0.86, 0.45);
  soundgen::Svf tone;
  tone.set(1500.0, 0.7, rate);
  auto process = [&](float x) { return tone.lowpass(room.process(x)); };
  std::vector<float> kept = loop;
  soundgen::process_looped(kept, process);
  double worst = 0.0;
  for (size_t i = 0; i < loop.size(); ++i) worst = std::max(worst, double(std::abs(process(loop[i]) - kept[i])));
  EXPECT_LT(worst, 1e-6);
  // A single pass from cold would start the loop without the tail it ends with.
  std::vector<float> cold = loop;
  soundgen::Reverb fresh(rate, 0.86, 0.45);
  soundgen::Svf fresh_tone;
  fresh_tone.set(1500.0, 0.7, rate);
  for (float& x : cold) x = fresh_tone.lowpass(fresh.process(x));
  EXPECT_GT(std::abs(cold[100] - kept[100]), 1e-4);
}

TEST(Dsp, FadeEndsOnZeroAndNormalizeHitsItsPeak) {
  std::vector<float> x(1000, 0.5f);
  x[10] = -0.8f;
  soundgen::fade_out(x, 0.01, 10000);  // the last 100 samples
  EXPECT_EQ(x.back(), 0.0f);
  EXPECT_EQ(x[899], 0.5f);
  EXPECT_LT(x[950], 0.5f);
  soundgen::normalize_peak(x, 0.125f);
  EXPECT_FLOAT_EQ(soundgen::measure(x).peak, 0.125f);
  EXPECT_FLOAT_EQ(x[10], -0.125f);
  std::vector<float> quiet(10, 0.0f);
  soundgen::normalize_peak(quiet, 0.5f);
  EXPECT_EQ(quiet, std::vector<float>(10, 0.0f));
}

}  // namespace
