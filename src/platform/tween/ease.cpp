#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kBackOvershoot = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

float ease_factor(Ease curve, float t) {
  switch (curve) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InBack:
      return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
    }
    case Ease::OutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      constexpr float p = 0.3f;
      constexpr float s = p / 4.0f;
      return std::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
    }
    case Ease::Spring: {
      const float u = 1.0f - t;
      return (std::sin(kPi * t * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f) + t) * (1.0f + 1.2f * u);
    }
    case Ease::Punch:
      if (t <= 0.0f || t >= 1.0f) return 0.0f;
      return std::exp2(-10.0f * t) * std::sin(2.0f * kPi * t / 0.3f);
  }
  return t;
}

float ease(Ease curve, float start, float end, float t) {
  if (curve == Ease::Punch) return start + end * ease_factor(curve, t);
  return start + (end - start) * ease_factor(curve, t);
}

const char* ease_name(Ease curve) {
  switch (curve) {
    case Ease::Linear: return "linear";
    case Ease::OutQuad: return "easeOutQuad";
    case Ease::OutCubic: return "easeOutCubic";
    case Ease::OutExpo: return "easeOutExpo";
    case Ease::InBack: return "easeInBack";
    case Ease::OutBack: return "easeOutBack";
    case Ease::OutElastic: return "easeOutElastic";
    case Ease::Spring: return "spring";
    case Ease::Punch: return "punch";
  }
  return "?";
}

}  // namespace engine
