// Sliders: a horizontal control with a value from 0 to 1, set by pressing or dragging along its
// box. It builds its track, fill and handle as children ("Track", "Fill", "Handle") when it
// wakes, unless they exist already (a copy brings its own).
//
//   auto& value = row.add_component<engine::Slider>();
//   value.on_value_changed.add(this, [this](float v) { set_brightness(v); });
//   value.set_value_without_notify(0.8f);
#pragma once

#include "platform/core/event.h"
#include "platform/ui/control.h"
#include "platform/ui/ui_events.h"

namespace engine {

class Slider : public Cloneable<Slider, Control>, public UiPressHandler, public UiDragHandler {
 public:
  float value() const { return value_; }
  // Clamped to 0..1; raises on_value_changed when the value changes.
  void set_value(float value);
  void set_value_without_notify(float value);
  Event<float> on_value_changed;

  // The track's look; the fill and handle take fill_color and handle_color.
  glm::vec4 track_color{0.86f, 0.84f, 0.9f, 1.0f};
  glm::vec4 fill_color{0.55f, 0.45f, 0.85f, 1.0f};
  glm::vec4 handle_color{1.0f};
  float track_height = 24.0f;
  float handle_size = 72.0f;

  void click() override {}
  void on_ui_press(const UiPointer& p) override;
  void on_ui_drag(const UiPointer& p) override;
  void on_ui_release(const UiPointer&) override {}

 protected:
  void awake() override;

 private:
  void set_from_canvas_point(glm::vec2 canvas_px);
  void layout();
  float value_ = 0.0f;
};

}  // namespace engine
