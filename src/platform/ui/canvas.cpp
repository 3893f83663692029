#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"

namespace engine {

Object* canvas_root(const Object& element) {
  for (const Object* o = &element; o; o = o->parent()) {
    if (o->get_component<Canvas>()) return const_cast<Object*>(o);
  }
  return nullptr;
}

glm::mat4 canvas_matrix(const Object& element) {
  glm::mat4 m(1.0f);
  for (const Object* o = &element; o && !o->get_component<Canvas>(); o = o->parent()) {
    m = o->local_matrix() * m;
  }
  return m;
}

std::array<glm::vec2, 4> ui_corners(const Object& element) {
  glm::vec2 lo(0.0f);
  glm::vec2 hi(0.0f);
  if (const auto* rect = element.get_component<UiRect>()) {
    lo = rect->local_min();
    hi = rect->local_max();
  }
  const glm::mat4 m = canvas_matrix(element);
  auto at = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y), at(lo.x, hi.y)};
}

glm::vec2 ui_center(const Object& element) {
  glm::vec2 c(0.0f);
  if (const auto* rect = element.get_component<UiRect>()) c = rect->local_center();
  return glm::vec2(canvas_matrix(element) * glm::vec4(c, 0.0f, 1.0f));
}

bool ui_to_local(const Object& element, glm::vec2 canvas_px, glm::vec2& local) {
  const glm::mat4 m = canvas_matrix(element);
  // Only the xy part matters: UI lies in the canvas plane.
  const glm::mat2 linear{glm::vec2(m[0]), glm::vec2(m[1])};
  if (!(std::abs(glm::determinant(linear)) > 1e-12f)) return false;
  local = glm::inverse(linear) * (canvas_px - glm::vec2(m[3]));
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool ui_contains(const Object& element, glm::vec2 canvas_px) {
  const auto* rect = element.get_component<UiRect>();
  glm::vec2 local;
  if (!rect || !ui_to_local(element, canvas_px, local)) return false;
  const glm::vec2 lo = rect->local_min();
  const glm::vec2 hi = rect->local_max();
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace engine
