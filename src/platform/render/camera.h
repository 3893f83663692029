// The perspective camera. The object's transform places it; it looks along its local -Z.
// The camera tagged "MainCamera" is the one that renders the scene and picks touches.
//
//   auto& cam = world.create_object("Main Camera");
//   cam.set_tag("MainCamera");
//   cam.set_local_position({0, 0, 6});
//   cam.add_component<engine::Camera>().fov_degrees = 40;
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class World;

class Camera : public Cloneable<Camera> {
 public:
  float fov_degrees = 40.0f;  // vertical
  float near_plane = 0.1f;
  float far_plane = 100.0f;
  glm::vec4 clear_color{0.96f, 0.93f, 0.98f, 1.0f};
  // With an alpha of 0 or more, the background runs from clear_color at the top of the view to
  // this color at the bottom.
  glm::vec4 clear_color_bottom{0.0f, 0.0f, 0.0f, -1.0f};

  glm::mat4 view() const;
  glm::mat4 projection(float aspect) const;
  // A world-space ray through a point of the viewport (x, y in pixels from the top-left).
  void screen_ray(glm::vec2 pixel, glm::vec2 viewport, glm::vec3& origin, glm::vec3& direction) const;
  // Where a world point lands in the viewport, in pixels from the top-left; z is the depth in
  // front of the camera (negative behind it).
  glm::vec3 world_to_screen(const glm::vec3& world, glm::vec2 viewport) const;

  // The camera of the object tagged "MainCamera", if any.
  static Camera* main(const World& world);
};

}  // namespace engine
