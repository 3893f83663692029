// Easing curves: the Penner equations plus spring and punch.
//
//   float v = engine::ease(engine::Ease::OutBack, 0.5f, 1.0f, t);   // t in [0, 1]
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

enum class Ease : uint8_t { Linear, OutQuad, OutCubic, OutExpo, InBack, OutBack, OutElastic, Spring, Punch };

// The value at t (0..1) going from start to end. For Punch, `end` is the punch amount and the
// result is start plus an offset that is 0 at both ends.
float ease(Ease curve, float start, float end, float t);

// The curve's fraction k(t) such that value = start + (end - start) * k(t); for Punch the offset
// factor, value = start + amount * k(t). Always inlined: the tween pass evaluates it for every
// tween every frame.
[[gnu::always_inline]] inline float ease_factor(Ease curve, float t);

const char* ease_name(Ease curve);

namespace ease_detail {

// 2^x for the decays of the expo, elastic and punch curves, without a library call: x is split
// into an integer n (rounded to nearest by the 1.5 * 2^23 trick, which leaves n in the low bits
// of the sum) and f in [-0.5, 0.5]; 2^f is a degree-5 polynomial fitted for relative error
// (1.1e-7, so the result is within a step or two of a float of the library's), and 2^n is built
// straight into a float's exponent. Integer x comes out exact. Outside the normal float range,
// or for NaN, the library does it.
inline float exp2(float x) {
  if (!(x >= -125.0f && x <= 127.0f)) return std::exp2(x);
  constexpr float kRound = 12582912.0f;  // 1.5 * 2^23
  const float shifted = x + kRound;
  const float n = shifted - kRound;
  const float f = x - n;
  // Evaluated in pairs (Estrin's scheme) rather than term after term: the pass has many of
  // these in flight, and the shorter chain lets them overlap.
  const float f2 = f * f;
  const float low = 1.0f + 0.6931468559416697f * f;
  const float mid = 0.2402223800274169f + 0.055508929524865545f * f;
  const float high = 0.009671697938371958f + 0.0013218672470146772f * f;
  const float p = low + f2 * (mid + f2 * high);
  // The sum's bits are 0x4B400000 + n; shifted into the exponent field the 0x4B400000 drops out.
  const uint32_t scale_bits = (std::bit_cast<uint32_t>(shifted) + 127u) << 23;
  return p * std::bit_cast<float>(scale_bits);
}

constexpr float kBackOvershoot = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace ease_detail

[[gnu::always_inline]] inline float ease_factor(Ease curve, float t) {
  using ease_detail::kBackOvershoot;
  using ease_detail::kPi;
  switch (curve) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - ease_detail::exp2(-10.0f * t);
    case Ease::InBack: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
    }
    case Ease::OutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      constexpr float p = 0.3f;
      constexpr float s = p / 4.0f;
      return ease_detail::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
    }
    case Ease::Spring: {
      const float u = 1.0f - t;
      return (std::sin(kPi * t * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f) + t) * (1.0f + 1.2f * u);
    }
    case Ease::Punch:
      if (t <= 0.0f || t >= 1.0f) return 0.0f;
      return ease_detail::exp2(-10.0f * t) * std::sin(2.0f * kPi * t / 0.3f);
  }
  return t;
}

}  // namespace engine
