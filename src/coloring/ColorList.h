// The default colors of a model's color parts, one per material slot of its base, as the model
// was authored. The play scene colors each part from this list at every visit.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

class ColorList : public engine::Cloneable<ColorList> {
 public:
  std::vector<glm::vec4> colors;
};
