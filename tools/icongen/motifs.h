// The shared look of the game's pictures: the pastel palette, pop-it bubbles, puffy shading,
// sparkles, cards and placed text, so that every picture speaks the same soft language.
//
//   Pen emblem = Pen(canvas).frame({256, 200}, 150);
//   bubble(emblem, {0, 0}, 0.3f, palette::kPink);
//   sparkle(emblem, {0.8f, -0.7f}, 0.15f, kWhite);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "icongen/canvas.h"
#include "icongen/text.h"

namespace icongen {

namespace palette {
inline constexpr Color kPink = rgb(0xFF8FB8);
inline constexpr Color kRose = rgb(0xFF5C8A);
inline constexpr Color kPeach = rgb(0xFFB48A);
inline constexpr Color kOrange = rgb(0xFF9B4A);
inline constexpr Color kLemon = rgb(0xFFD95C);
inline constexpr Color kGold = rgb(0xF7B733);
inline constexpr Color kMint = rgb(0x7EDDB5);
inline constexpr Color kTeal = rgb(0x3CC4B4);
inline constexpr Color kSky = rgb(0x7CC4FF);
inline constexpr Color kBlue = rgb(0x5A8DEE);
inline constexpr Color kLavender = rgb(0xB49CFF);
inline constexpr Color kPurple = rgb(0x8E6CE8);
inline constexpr Color kCream = rgb(0xFFF6E5);
inline constexpr Color kInk = rgb(0x4A3450);  // eyes, mouths: a warm dark plum instead of black
inline constexpr Color kShadow = rgb(0x3D2C5C, 0.24f);
}  // namespace palette

// A small deterministic generator for scattered decoration (sprinkles, background bubbles).
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  float next(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(state_ >> 8) / float(1u << 24);
  }

 private:
  std::uint32_t state_;
};

// A shape filled with a gradient lit from the upper left, over a soft shadow: the puffy,
// squeezable look of the toys.
void puffy(const Pen& pen, const Shape& shape, Color base, float shadow = 0.05f);
// A raised pop-it bubble: puffy body, darker rim, glossy highlight.
void bubble(const Pen& pen, Vec2 center, float radius, Color base);
// A pressed-in bubble: shaded from the other side, as after a pop.
void dimple(const Pen& pen, Vec2 center, float radius, Color base);
// A white gloss spot at the upper left of a round body of `radius`.
void gloss(const Pen& pen, Vec2 center, float radius, float strength = 0.8f);
// A four-pointed twinkle.
void sparkle(const Pen& pen, Vec2 center, float size, Color color);
// Open eyes with catch-lights (or sleeping ones) and blushed cheeks, for the faces.
void face(const Pen& pen, Vec2 center, float size, bool sleepy = false);
// A small closed smile.
void smile(const Pen& pen, Vec2 center, float size);

// A rounded card with a vertical gradient and a drop shadow; its top edge gets a soft sheen.
void card(const Pen& pen, Vec2 center, Vec2 half, float radius, Color top, Color bottom);

// The text placed with the middle of its ink at `center` (local units), at a size of `size`
// local units, shrunk if needed to fit `max_width` local units.
Mask text_at(const Pen& pen, Fonts& fonts, std::string_view text, Vec2 center, float size, float max_width,
             Face face = Face::Bold);
// The same text with each of the given outline widths in pixels, all placed like the plain
// text so that the layers line up exactly.
std::vector<Mask> text_layers(const Pen& pen, Fonts& fonts, std::string_view text, Vec2 center, float size,
                              float max_width, const std::vector<int>& outlines_px, Face face = Face::Bold);

}  // namespace icongen
