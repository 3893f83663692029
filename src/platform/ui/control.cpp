/*
 * Works out a control's usability and press feedback afresh on each call. Disabled wins over
 * pressed: a control disabled during a press shows disabled_tint at full scale.
 */
#include "platform/ui/control.h"

#include "platform/core/object.h"
#include "platform/ui/canvas_group.h"

namespace engine {

bool Control::is_interactable() const {
  return interactable && is_active_and_enabled() && groups_interactable(object());
}

glm::vec4 Control::feedback_tint() const {
  if (!is_interactable()) return disabled_tint;
  return pressed_ ? pressed_tint : glm::vec4(1.0f);
}

float Control::feedback_scale() const { return pressed_ && is_interactable() ? pressed_scale : 1.0f; }

}  // namespace engine
