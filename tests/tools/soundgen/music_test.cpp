// The music loop: it must repeat without a seam, stay calm in level and hold about 30 s or more.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "soundgen/clips.h"
#include "soundgen/dsp.h"
#include "tools/soundgen/rendered.h"

namespace {

const soundgen::Clip& music() { return rendered("music.ogg"); }

// The loop as it plays repeated: sample i of the endless stream.
float at(const std::vector<float>& loop, long i) {
  auto n = static_cast<long>(loop.size());
  return loop[static_cast<size_t>(((i % n) + n) % n)];
}

// The size of the first (order 1) or second (order 2) difference at sample i of the stream.
float difference(const std::vector<float>& loop, long i, int order) {
  if (order == 1) return std::abs(at(loop, i) - at(loop, i - 1));
  return std::abs(at(loop, i) - 2.0f * at(loop, i - 1) + at(loop, i - 2));
}

float percentile(std::vector<float> values, double p) {
  auto k = static_cast<size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
  return values[k];
}

TEST(Music, LoopsWithoutASeam) {
  const auto& loop = music().samples;
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    std::vector<float> steps;
    for (long i = order; i < static_cast<long>(loop.size()); ++i) steps.push_back(difference(loop, i, order));
    float typical = percentile(steps, 0.99);
    // Across the seam the wave moves no more than it does anywhere in the loop.
    for (long i = 0; i < order; ++i) EXPECT_LE(difference(loop, i, order), typical);
  }
}

TEST(Music, IsLongCalmAndLevelled) {
  EXPECT_GE(music().seconds(), 30.0);
  auto levels = soundgen::measure(music().samples);
  EXPECT_NEAR(soundgen::to_dbfs(levels.peak), -12.0, 0.5);
  // Gentle: a steady bed, not a few loud hits in silence.
  EXPECT_GT(soundgen::to_dbfs(levels.rms), -30.0);
  // No harsh highs: the wave's sample-to-sample motion is small beside its level, which it
  // would not be with bright content near the top of the band.
  const auto& x = music().samples;
  double motion = 0.0;
  for (size_t i = 1; i < x.size(); ++i) motion += double(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
  motion = std::sqrt(motion / static_cast<double>(x.size()));
  EXPECT_LT(motion / levels.rms, 0.15);
}

}  // namespace
