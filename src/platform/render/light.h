// Lights: directional lights (a key light and a fill light) shine along their object's local -Z;
// ambient lights add a flat amount everywhere. A scene without lights is drawn with a default
// key, fill and ambient so that a model is always readable.
//
//   auto& sun = world.create_object("Key Light");
//   sun.set_local_euler({-40, 30, 0});
//   sun.add_component<engine::Light>().intensity = 1.1f;
//   world.create_object("Ambient").add_component<engine::Light>(engine::LightKind::Ambient, glm::vec3(0.35f));
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

enum class LightKind { Directional, Ambient };

class Light : public Cloneable<Light> {
 public:
  Light() = default;
  explicit Light(LightKind kind, glm::vec3 color = glm::vec3(1.0f), float intensity = 1.0f)
      : kind(kind), color(color), intensity(intensity) {}

  LightKind kind = LightKind::Directional;
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
};

}  // namespace engine
