// The few builders the engine's own views (the ads, the share sheet, the color picker) lay
// themselves out with: a box, its paint, its lettering. The game's screens have their own kit
// over these, in the game's look.
//
//   Object& card = view::element(parent, "Card", {0, 120}, {600, 300});
//   view::shadow(view::paint(card, kWhite, ImageShape::RoundedRect, 24.0f), 0.2f, 6.0f, 18.0f);
//   Text& title = view::label(card, "Title", "Hello", 48, {0, 60}, {560, 80}, kInk, true);
//   view::label(view::element(card, "Note", {0, -60}, {560, 60}), "World", 32, kInk, false);
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine::view {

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
Text& label(Object& parent, const std::string& name, const std::string& text, float size, glm::vec2 pos,
            glm::vec2 box, glm::vec4 color, bool bold, TextAlign align = TextAlign::Center);

}  // namespace engine::view
