// Haptics: the soft-impact pulse of a bubble press. Pulses are recorded for automation (see
// Records); a connected game controller gets a short, light rumble when asked for, and a device
// that can vibrate (a phone's browser) a short buzz.
//
//   engine::HapticOptions o{.vibrate_fallback = false, .controller_rumble = true};
//   haptics.soft_impact(o);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/records.h"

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
  bool rumbled;           // a controller actually rumbled
  bool vibrated = false;  // the device vibrated
};

class Haptics {
 public:
  // `rumble` makes a connected controller rumble (low, high strength 0..1, milliseconds) and
  // answers whether one did; the window backend provides it.
  void set_rumble(std::function<bool(float, float, int)> rumble) { rumble_ = std::move(rumble); }
  // `vibrate` buzzes the device for that many milliseconds and answers whether it did; the
  // browser backend provides it. The caller decides whether to pulse at all (the vibration
  // switch), so every pulse asked for buzzes.
  void set_vibrate(std::function<bool(int)> vibrate) { vibrate_ = std::move(vibrate); }
  void soft_impact(const HapticOptions& options);
  std::vector<HapticPulse> take() { return pulses_.take(); }
  // Off in a player's run: nobody reads the pulses there.
  void keep_records(bool keep) { pulses_.set_keeping(keep); }
  size_t records_kept() const { return pulses_.size(); }

 private:
  std::function<bool(float, float, int)> rumble_;
  std::function<bool(int)> vibrate_;
  Records<HapticPulse> pulses_;
};

}  // namespace engine
