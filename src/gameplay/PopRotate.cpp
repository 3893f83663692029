#include "gameplay/PopRotate.h"

#include "platform/render/mesh_renderer.h"

void PopRotate::on_touch_down() {
  if (ControlSelected() || !CanPop() || !SideInPlay()) return;
  Press();
}

void PopRotate::on_pointer_enter() {
  if (!CanPop() || !SideInPlay()) return;
  Press();
}

void PopRotate::PopAnimation(float amount) {
  // The side was negated at the press: from +1 the weight runs w..w+100, from -1 w..w-100.
  if (renderer) renderer->set_blend_shape_weight(0, weight - static_cast<float>(side) * amount);
}
