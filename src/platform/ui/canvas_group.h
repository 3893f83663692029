// Canvas groups: one opacity for a whole UI subtree. Alphas of nested groups multiply, and the
// product multiplies every image and text below. A group at alpha 0, or one that does not block
// raycasts, lets the pointer through; a group that is not interactable disables the controls
// below it.
//
//   auto& group = toast.add_component<engine::CanvasGroup>();
//   world.tweens().value(toast, 1, 0, {.duration = 0.5f, .on_update = ...});
#pragma once

#include "platform/core/component.h"

namespace engine {

class Object;

class CanvasGroup : public Cloneable<CanvasGroup> {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks_raycasts = true;
};

// The product of the alphas of the enabled groups on `element` and above it.
float group_alpha(const Object& element);
// False when an enabled group on `element` or above it is not interactable.
bool groups_interactable(const Object& element);

}  // namespace engine
