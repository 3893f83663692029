/*
 * Multiplies scales up the parent chain, and uses that product to keep an object's size when its
 * parent changes.
 */
#include "coloring/AuthoringMoves.h"

#include "platform/core/object.h"

glm::vec3 LossyScale(const engine::Object& object) {
  glm::vec3 s = object.local_scale();
  for (const engine::Object* p = object.parent(); p; p = p->parent()) s *= p->local_scale();
  return s;
}

void MoveKeepingWorld(engine::Object& object, engine::Object& parent) {
  const glm::vec3 euler = object.euler();
  const glm::vec3 size = LossyScale(object);
  object.set_parent(&parent, true);
  object.set_euler(euler);
  const glm::vec3 above = LossyScale(parent);
  glm::vec3 local = object.local_scale();
  // Size 2 under a parent of scale 4 gives 0.5; an axis with parent scale 0 can't be divided and
  // stays.
  for (int i = 0; i < 3; ++i) local[i] = above[i] != 0.0f ? size[i] / above[i] : local[i];
  object.set_local_scale(local);
}
