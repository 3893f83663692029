/*
 * Scales a curve's factor to a start and end value, and names the curves.
 */
#include "platform/tween/ease.h"

namespace engine {

float ease(Ease curve, float start, float end, float t) {
  // Here end is an amount: start 1, end 0.2 and factor 0.5 give 1.1, where the general formula
  // gives 0.6.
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
