// The few builders the engine's own views (the ads, the share sheet, the review dialog, the color
// picker) lay themselves out with: a box, its paint, its lettering, a drawn glyph. The game's screens have their own
// kit over these, in the game's look.
//
//   Object& card = view::element(parent, "Card", {0, 120}, {600, 300});
//   view::shadow(view::paint(card, kWhite, ImageShape::RoundedRect, 24.0f), 0.2f, 6.0f, 18.0f);
//   Text& title = view::label(card, "Title", "Hello", 48, {0, 60}, {560, 80}, kInk, true);
//   view::label(view::element(card, "Note", {0, -60}, {560, 60}), "World", 32, kInk, false);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/sprite.h"
#include "platform/render/texture.h"

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine::view {

// The system's look, which its own views share (the share sheet, the review dialog): plain and
// light, not the game's.
namespace system_look {
inline constexpr glm::vec4 kInk{0.14f, 0.14f, 0.19f, 1.0f};
inline constexpr glm::vec4 kQuiet{0.36f, 0.36f, 0.43f, 1.0f};  // secondary text
inline constexpr glm::vec4 kPlain{0.94f, 0.94f, 0.97f, 1.0f};  // cards and plain buttons
inline constexpr glm::vec4 kAccent{0.23f, 0.49f, 0.96f, 1.0f};
inline constexpr glm::vec4 kDim{0.05f, 0.04f, 0.1f, 0.5f};  // the game behind
}  // namespace system_look

// A child with a box of `size` at `pos` from the point `anchor` of its parent's box.
Object& element(Object& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                glm::vec2 anchor = kAnchorCenter, glm::vec2 pivot = {0.5f, 0.5f});
Image& paint(Object& o, glm::vec4 color, ImageShape shape = ImageShape::None, float radius = 0.0f);
// A soft drop shadow under the picture, `offset` below it.
void shadow(Image& img, float alpha, float offset, float softness);
// Lettering on an element that has a box.
Text& label(Object& o, const std::string& text, float size, glm::vec4 color, bool bold,
            TextAlign align = TextAlign::Center);
// A new element holding lettering.
Text& label(Object& parent, const std::string& name, const std::string& text, float size, glm::vec2 pos, glm::vec2 box,
            glm::vec4 color, bool bold, TextAlign align = TextAlign::Center);

// A white glyph on a clear ground, drawn from a test of which points of [-1, 1]² (+y up) it
// covers, four by four samples to a pixel for soft edges (the engine's views cannot reach the
// game's pictures).
template <typename Inside>
std::shared_ptr<Sprite> glyph(const std::string& name, Inside inside) {
  constexpr int kSize = 96, kSamples = 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(kSize * kSize * 4), 255);
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = (static_cast<float>(px * kSamples + sx) + 0.5f) / (kSize * kSamples) * 2.0f - 1.0f;
          const float y = 1.0f - (static_cast<float>(py * kSamples + sy) + 0.5f) / (kSize * kSamples) * 2.0f;
          hits += inside(x, y) ? 1 : 0;
        }
      }
      rgba[static_cast<size_t>((py * kSize + px) * 4 + 3)] = static_cast<uint8_t>(hits * 255 / (kSamples * kSamples));
    }
  }
  return Sprite::from_texture(Texture::from_pixels(kSize, kSize, std::move(rgba)), name);
}
// Whether `p` lies in the triangle a, b, c (either winding).
bool in_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c);

}  // namespace engine::view
