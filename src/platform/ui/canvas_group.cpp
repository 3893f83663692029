/*
 * Walks from an element up through its parents, combining the enabled groups: alphas of 0.5 and
 * 0.5 give 0.25, and a single non-interactable group disables everything below it.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/object.h"

namespace engine {

float group_alpha(const Object& element) {
  float alpha = 1.0f;
  for (const Object* o = &element; o; o = o->parent()) {
    if (const auto* g = o->get_component<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
  }
  return alpha;
}

bool groups_interactable(const Object& element) {
  for (const Object* o = &element; o; o = o->parent()) {
    if (const auto* g = o->get_component<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  }
  return true;
}

}  // namespace engine
