// UI text labels: a UTF-8 string drawn in the element's box with a font size in reference
// pixels, a color and an alignment. The renderer rasterises it.
//
//   auto& label = title.add_component<engine::Text>("Animals Case", 64);
//   label.color = {0.25f, 0.2f, 0.35f, 1};
//   label.bold = true;
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

class Text : public Cloneable<Text> {
 public:
  Text() = default;
  Text(std::string text, float font_size) : text(std::move(text)), font_size(font_size) {}

  std::string text;
  float font_size = 48.0f;  // reference pixels
  glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool bold = false;
  // A line around each glyph, for labels over pictures.
  bool outline = false;
  glm::vec4 outline_color{1.0f};
  float outline_width = 3.0f;  // reference pixels
  // Lines longer than the box break at spaces.
  bool wrap = true;
  // A label that does not wrap and is wider than its box is drawn smaller, to fit it (a
  // counter whose number grows).
  bool shrink_to_fit = false;
  // Text takes no pointer unless asked; images are the usual targets.
  bool raycast_target = false;
};

}  // namespace engine
