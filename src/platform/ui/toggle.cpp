/*
 * Keeps the on/off value and the graphic in step: a real change stores the value, then shows or
 * hides the graphic, and tells listeners last.
 */
#include "platform/ui/toggle.h"

#include "platform/core/object.h"

namespace engine {

void Toggle::set_is_on(bool on) {
  if (on == is_on_) return;
  set_is_on_without_notify(on);
  on_value_changed.raise(is_on_);
}

void Toggle::set_is_on_without_notify(bool on) {
  is_on_ = on;
  show_graphic();
}

void Toggle::click() {
  if (is_interactable()) set_is_on(!is_on_);
}

void Toggle::show_graphic() {
  if (graphic.empty()) return;
  if (Object* g = object().find_path(graphic)) g->set_active(is_on_);
}

}  // namespace engine
