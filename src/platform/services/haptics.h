// Haptics: the soft-impact pulse of a bubble press. Every pulse is recorded; a connected game
// controller gets a short, light rumble when asked for.
//
//   engine::HapticOptions o{.vibrate_fallback = false, .controller_rumble = true};
//   haptics.soft_impact(o);
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct HapticOptions {
  // Fall back to a plain vibration on devices without a haptic engine.
  bool vibrate_fallback = false;
  // Rumble a connected game controller as well.
  bool controller_rumble = true;
};

struct HapticPulse {
  std::string kind;  // "softImpact"
  bool vibrate_fallback;
  bool controller_rumble;
  bool rumbled;  // a controller actually rumbled
};

class Haptics {
 public:
  // `rumble` makes a connected controller rumble (low, high strength 0..1, milliseconds) and
  // answers whether one did; the window backend provides it.
  void set_rumble(std::function<bool(float, float, int)> rumble) { rumble_ = std::move(rumble); }
  void soft_impact(const HapticOptions& options);
  std::vector<HapticPulse> take();
  const std::vector<HapticPulse>& all() const { return pulses_; }

 private:
  std::function<bool(float, float, int)> rumble_;
  std::vector<HapticPulse> pulses_;
  size_t taken_ = 0;
};

}  // namespace engine
