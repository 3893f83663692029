// Controls: the UI elements that the pointer clicks (buttons, toggles). A control is pressed
// while a pointer that went down on it is held, clicks when that pointer comes up on it, and
// takes the input system's selection when pressed. The renderer draws a control's object and
// its children with the feedback tint and scale.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class Control : public Component {
 public:
  Control() = default;
  Control(const Control& other) = default;

  bool interactable = true;
  // Feedback while pressed, and the look of a control that cannot be used.
  glm::vec4 pressed_tint{0.82f, 0.82f, 0.82f, 1.0f};
  float pressed_scale = 0.94f;
  glm::vec4 disabled_tint{0.75f, 0.75f, 0.75f, 0.6f};

  // Interactable, enabled, active, and no canvas group above it turns controls off.
  bool is_interactable() const;
  bool pressed() const { return pressed_; }
  // What the renderer multiplies into the subtree's colors and scale this frame.
  glm::vec4 feedback_tint() const;
  float feedback_scale() const;

  // What a click does; the input system calls it when a press ends on the control. Calls from
  // code click too, unless the control is not interactable.
  virtual void click() = 0;

  // Set by the input system.
  void set_pressed(bool pressed) { pressed_ = pressed; }

 protected:
  void on_disable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace engine
