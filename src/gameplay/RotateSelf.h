// Keeps an object turning about its depth axis at 35 degrees a second while its scale pulses.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

class RotateSelf : public engine::Cloneable<RotateSelf> {
 public:
  glm::vec3 angle{0.0f};

 protected:
  void start() override;
  void update() override;
};
