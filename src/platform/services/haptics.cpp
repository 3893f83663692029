#include "platform/services/haptics.h"

namespace engine {

void Haptics::soft_impact(const HapticOptions& options) {
  bool rumbled = false;
  // A soft impact: a short, light pulse, mostly on the high-frequency motor.
  if (options.controller_rumble && rumble_) rumbled = rumble_(0.15f, 0.35f, 40);
  // A phone's buzz is coarser than a haptic tap: the shortest one that is still felt.
  const bool vibrated = vibrate_ && vibrate_(15);
  pulses_.add({"softImpact", options.vibrate_fallback, options.controller_rumble, rumbled, vibrated});
}

}  // namespace engine
