// The default colors of a model's color parts, one per material slot of its base, as the model
// was authored. The play scene colors each part from this list at every visit. In a model file
// the list is the root node's extras "colors": [[r, g, b, a], ...], components from 0 to 1.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {
class Object;
}

class ColorList : public engine::Cloneable<ColorList> {
 public:
  std::vector<glm::vec4> colors;
};

// The list carried in the extras of a model's root as loaded. Entries of three numbers take
// alpha 1. False when there is no list, or when an entry is not a color; `fault` then says why,
// or names the first such entry. Such an entry stands in the list as white, so entry i stays
// part i's.
bool ColorsFromExtras(const engine::Object& root, std::vector<glm::vec4>& colors, std::string* fault = nullptr);

// The color as eight hex digits, red, green, blue and alpha ("FF8000FF"), each component
// rounded from 0..1 to 0..255.
std::string RgbaHex(const glm::vec4& color);
