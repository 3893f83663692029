// Keeps an object turning about its vertical axis at 100 degrees a second.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

class Rotate : public engine::Cloneable<Rotate> {
 public:
  glm::vec3 angle{0.0f};

 protected:
  void start() override;
  void update() override;
};
