/*
 * Places UI elements on the canvas by walking their parent chain: each step puts the anchor offset
 * before the element's own local matrix, up to but not including the canvas root. Corners, centres
 * and hit tests all go through canvas_matrix, so they agree with one another. Nothing is stored
 * between calls here; a change of hierarchy or visible canvas size shows in the next one.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace engine {

Object* canvas_root(const Object& element) {
  for (const Object* o = &element; o; o = o->parent()) {
    if (o->get_component<Canvas>()) return const_cast<Object*>(o);
  }
  return nullptr;
}

glm::vec2 visible_canvas(const World& world) {
  const auto* view = world.service<CanvasView>();
  return view ? view->size : kCanvasReference;
}

glm::vec2 anchor_offset(const Object& element, glm::vec2 canvas_size) {
  const auto* rect = element.get_component<UiRect>();
  const Object* parent = element.parent();
  if (!rect || !parent) return glm::vec2(0.0f);
  // Canvas pixels start at the canvas centre, hence the half: the top-left anchor (0, 1) on a
  // 1080×1920 canvas gives (-540, 960).
  if (parent->get_component<Canvas>()) return (rect->anchor - glm::vec2(0.5f)) * canvas_size;
  // A box counts from its bottom-left corner: anchor (1, 1) in a centred 200×100 box gives (-100,
  // -50) + (200, 100) = (100, 50).
  if (const auto* box = parent->get_component<UiRect>()) return box->local_min() + rect->anchor * box->size;
  return glm::vec2(0.0f);
}

glm::mat4 ui_local_matrix(const Object& element, glm::vec2 canvas_size) {
  const glm::vec2 offset = anchor_offset(element, canvas_size);
  if (offset == glm::vec2(0.0f)) return element.local_matrix();
  // The offset multiplies from the left, so the element's own rotation and scale do not turn or
  // stretch it.
  return glm::translate(glm::mat4(1.0f), glm::vec3(offset, 0.0f)) * element.local_matrix();
}

glm::mat4 canvas_matrix(const Object& element, glm::vec2 canvas_size) {
  glm::mat4 m(1.0f);
  for (const Object* o = &element; o && !o->get_component<Canvas>(); o = o->parent()) {
    m = ui_local_matrix(*o, canvas_size) * m;
  }
  return m;
}

glm::mat4 canvas_matrix(const Object& element) { return canvas_matrix(element, visible_canvas(element.world())); }

glm::vec2 ui_position(const Object& element) { return glm::vec2(canvas_matrix(element)[3]); }

glm::vec3 ui_world_position_at(const Object& element, glm::vec2 canvas_px) {
  const Object* parent = element.parent();
  glm::vec3 local(canvas_px, element.local_position().z);
  if (parent) {
    // Into the parent's local space through its canvas placement, less the element's anchor
    // offset; then out to the world through the parent's world placement.
    const glm::mat4 to_canvas = canvas_matrix(*parent);
    const glm::mat2 linear{glm::vec2(to_canvas[0]), glm::vec2(to_canvas[1])};
    if (std::abs(glm::determinant(linear)) > 1e-12f) {
      const glm::vec2 in_parent = glm::inverse(linear) * (canvas_px - glm::vec2(to_canvas[3]));
      local = glm::vec3(in_parent - anchor_offset(element, visible_canvas(element.world())), local.z);
    } else {
      // A parent scaled to nothing has no local point that shows at the target, so the element
      // keeps its present position.
      return element.position();
    }
    return glm::vec3(parent->world_matrix() * glm::vec4(local, 1.0f));
  }
  return local;
}

std::array<glm::vec2, 4> ui_corners(const Object& element) {
  glm::vec2 lo(0.0f);
  glm::vec2 hi(0.0f);
  if (const auto* rect = element.get_component<UiRect>()) {
    lo = rect->local_min();
    hi = rect->local_max();
  }
  // Each corner is transformed on its own, so a rotated element gives a tilted box.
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
  // Written as a negated comparison so that a NaN determinant is refused too.
  if (!(std::abs(glm::determinant(linear)) > 1e-12f)) return false;
  local = glm::inverse(linear) * (canvas_px - glm::vec2(m[3]));
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool ui_contains(const Object& element, glm::vec2 canvas_px) {
  const auto* rect = element.get_component<UiRect>();
  glm::vec2 local;
  // `local` has no value until ui_to_local succeeds, so a failure must return before the
  // comparisons below.
  if (!rect || !ui_to_local(element, canvas_px, local)) return false;
  const glm::vec2 lo = rect->local_min();
  const glm::vec2 hi = rect->local_max();
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace engine
