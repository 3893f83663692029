/*
 * Keeps a value from 0 to 1 and draws it as a filled bar with a round handle. Press and drag turn
 * the pointer's position into a value through set_from_canvas_point(), and layout() does the
 * reverse to place the handle. Both use the same travel, the box's width less the handle's, so
 * they have to change together.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace engine {

namespace {

// Reuses a child of that name, so a slider that already has its parts does not get a second set.
Object& part(Object& parent, const char* name) {
  if (Object* found = parent.find_child(name)) return *found;
  return parent.create_child(name);
}

template <class T>
T& component_of(Object& o) {
  if (T* t = o.get_component<T>()) return *t;
  return o.add_component<T>();
}

}  // namespace

void Slider::set_value(float value) {
  const float before = value_;
  set_value_without_notify(value);
  // Compares after clamping, so pushing past an end raises nothing. Listeners run once the parts
  // show the new value.
  if (value_ != before) on_value_changed.raise(value_);
}

void Slider::set_value_without_notify(float value) {
  value_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  layout();
}

void Slider::on_ui_press(const UiPointer& p) {
  if (is_interactable()) set_from_canvas_point(p.canvas);
}

void Slider::on_ui_drag(const UiPointer& p) {
  if (is_interactable()) set_from_canvas_point(p.canvas);
}

void Slider::set_from_canvas_point(glm::vec2 canvas_px) {
  const auto* rect = object().get_component<UiRect>();
  if (!rect) return;
  glm::vec2 local;
  if (!ui_to_local(object(), canvas_px, local)) return;
  local -= rect->local_center();
  const float travel = std::max(rect->size.x - handle_size, 1.0f);
  // With a width of 400 and a handle of 60 the travel is 340: a pointer 85 right of the centre
  // gives (85 + 170) / 340 = 0.75. Points beyond the ends are clamped by the setter.
  set_value((local.x + travel * 0.5f) / travel);
}

void Slider::awake() {
  Object& self = object();
  auto& rect = component_of<UiRect>(self);
  // The slider's own box takes the pointer; its parts only draw.
  if (!self.get_component<Image>()) self.add_component<Image>().color = glm::vec4(0.0f);

  // The bar is as long as the handle's travel, so the fill's right edge lies under the handle's
  // centre at each value.
  const glm::vec2 bar(std::max(rect.size.x - handle_size, 1.0f), track_height);
  for (const char* name : {"Track", "Fill"}) {
    Object& o = part(self, name);
    o.set_local_position(glm::vec3(rect.local_center(), 0.0f));
    component_of<UiRect>(o).size = bar;
    auto& img = component_of<Image>(o);
    img.shape = ImageShape::Pill;
    img.raycast_target = false;
    img.color = name[0] == 'T' ? track_color : fill_color;
  }
  Object& handle = part(self, "Handle");
  component_of<UiRect>(handle).size = glm::vec2(handle_size);
  auto& knob = component_of<Image>(handle);
  knob.shape = ImageShape::Circle;
  knob.raycast_target = false;
  knob.color = handle_color;
  knob.outline = {.color = fill_color, .width = 6.0f};
  knob.shadow = {.color = {0.0f, 0.0f, 0.0f, 0.2f}, .offset = {0.0f, -6.0f}, .softness = 12.0f};
  layout();
}

void Slider::layout() {
  Object& self = object();
  const auto* rect = self.get_component<UiRect>();
  if (!rect) return;
  const float travel = std::max(rect->size.x - handle_size, 1.0f);
  // Parts are looked up and may be absent, which lets a value be set before awake() has made them.
  if (Object* fill = self.find_child("Fill")) {
    if (auto* img = fill->get_component<Image>()) img->fill_amount = value_;
  }
  if (Object* handle = self.find_child("Handle")) {
    const glm::vec2 c = rect->local_center();
    handle->set_local_position(glm::vec3(c.x - travel * 0.5f + value_ * travel, c.y, 0.0f));
  }
}

}  // namespace engine
