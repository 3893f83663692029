#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace engine {

glm::mat4 Camera::view() const { return glm::inverse(object().world_matrix()); }

glm::mat4 Camera::projection(float aspect) const {
  return glm::perspective(glm::radians(fov_degrees), aspect, near_plane, far_plane);
}

void Camera::screen_ray(glm::vec2 pixel, glm::vec2 viewport, glm::vec3& origin, glm::vec3& direction) const {
  const float aspect = viewport.x / viewport.y;
  const glm::vec2 ndc(2.0f * pixel.x / viewport.x - 1.0f, 1.0f - 2.0f * pixel.y / viewport.y);
  const glm::mat4 inv = glm::inverse(projection(aspect) * view());
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  origin = glm::vec3(a);
  direction = glm::normalize(glm::vec3(b - a));
}

glm::vec3 Camera::world_to_screen(const glm::vec3& world, glm::vec2 viewport) const {
  const float aspect = viewport.x / viewport.y;
  const glm::vec4 view_pos = view() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projection(aspect) * view_pos;
  if (clip.w == 0.0f) return glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return glm::vec3((ndc.x + 1.0f) * 0.5f * viewport.x, (1.0f - ndc.y) * 0.5f * viewport.y, -view_pos.z);
}

Camera* Camera::main(const World& world) {
  // Asked several times a frame. The camera is nearly always a root, and roots come first in
  // the breadth-first search, so looking at them first gives the same answer without walking
  // (and allocating for) the whole hierarchy.
  for (const auto& root : world.roots()) {
    if (!root->destroying() && root->tag() == "MainCamera") return root->get_component<Camera>();
  }
  Object* o = world.find_with_tag("MainCamera");
  return o ? o->get_component<Camera>() : nullptr;
}

}  // namespace engine
