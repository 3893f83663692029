// Toggles: a control with an on/off value. A click flips it. Value-changed listeners hear of
// every change made through set_is_on or a click, and only the listeners present at that
// moment: a value set before any listener is attached tells no one. The optional graphic (a
// child path, so copies of the toggle find their own) is shown while the toggle is on.
//
//   auto& music = row.add_component<engine::Toggle>();
//   music.graphic = "Checkmark";
//   music.set_is_on(prefs.get_int("IsMusicOn", 0) == 1);      // nothing listens yet
//   music.on_value_changed.add(this, [this](bool) { musicController(); });
#pragma once

#include <string>

#include "platform/core/event.h"
#include "platform/ui/control.h"

namespace engine {

class Toggle : public Cloneable<Toggle, Control> {
 public:
  bool is_on() const { return is_on_; }
  // Raises on_value_changed when the value changes.
  void set_is_on(bool on);
  void set_is_on_without_notify(bool on);

  Event<bool> on_value_changed;
  std::string graphic;

  void click() override;

 protected:
  void awake() override { show_graphic(); }

 private:
  void show_graphic();
  bool is_on_ = false;
};

}  // namespace engine
