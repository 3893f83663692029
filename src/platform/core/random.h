// Seedable uniform random numbers. Integer ranges exclude their upper end, float ranges
// include both ends.
//
//   engine::Random rng(42);
//   int clip = rng.range(1, 8);          // 1..7
//   float volume = rng.range(0.25f, 0.55f);
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 5489u) : engine_(seed) {}

  void seed(uint64_t seed) { engine_.seed(seed); }
  int range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, max_exclusive - 1)(engine_);
  }
  float range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * value();
  }
  // Uniform in [0, 1].
  float value() { return static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
