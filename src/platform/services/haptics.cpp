#include "platform/services/haptics.h"

namespace engine {

void Haptics::soft_impact(const HapticOptions& options) {
  bool rumbled = false;
  // A soft impact: a short, light pulse, mostly on the high-frequency motor.
  if (options.controller_rumble && rumble_) rumbled = rumble_(0.15f, 0.35f, 40);
  pulses_.push_back({"softImpact", options.vibrate_fallback, options.controller_rumble, rumbled});
}

std::vector<HapticPulse> Haptics::take() {
  std::vector<HapticPulse> out(pulses_.begin() + static_cast<std::ptrdiff_t>(taken_), pulses_.end());
  taken_ = pulses_.size();
  return out;
}

}  // namespace engine
