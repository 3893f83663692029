// Touch colliders: the shapes that the pointer picks in 3D. Defined in the object's local space.
//
//   bubble.add_component<engine::SphereCollider>(glm::vec3(0, 0, 0.05f), 0.12f);
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class SphereCollider : public Cloneable<SphereCollider> {
 public:
  SphereCollider() = default;
  SphereCollider(const glm::vec3& center, float radius) : center(center), radius(radius) {}
  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

class BoxCollider : public Cloneable<BoxCollider> {
 public:
  BoxCollider() = default;
  BoxCollider(const glm::vec3& center, const glm::vec3& size) : center(center), size(size) {}
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

}  // namespace engine
