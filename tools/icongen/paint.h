// Colors and the paints that fill shapes: a solid color, or a linear or radial gradient.
//
//   Paint sky = Paint::linear({0, -1}, {0, 1}, {{0, rgb(0xD6EEFF)}, {1, rgb(0xA9D4FF)}});
//   pen.fill(Shape::circle({0, 0}, 1), sky);
#pragma once

#include <cstdint>
#include <vector>

#include "icongen/geometry.h"

namespace icongen {

// A color with straight (not premultiplied) alpha, every channel in 0..1.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
};

// A color with premultiplied alpha: what the canvas stores and blends.
struct Premul {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

// 0xRRGGBB as a color.
inline constexpr Color rgb(std::uint32_t hex, float alpha = 1.f) {
  return {float((hex >> 16) & 0xFF) / 255.f, float((hex >> 8) & 0xFF) / 255.f, float(hex & 0xFF) / 255.f, alpha};
}
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};

inline Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color with_alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// Toward white or black by t, keeping alpha.
inline Color lighter(Color c, float t) { return mix(c, with_alpha(kWhite, c.a), t); }
inline Color darker(Color c, float t) { return mix(c, with_alpha(kBlack, c.a), t); }
inline Premul premultiply(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

struct Stop {
  float at = 0;  // position along the gradient, 0..1
  Color color;
};

class Paint {
 public:
  Paint(Color solid);  // NOLINT: a color is a paint wherever one is asked for
  // Runs from `from` (t = 0) to `to` (t = 1), constant beyond both ends.
  static Paint linear(Vec2 from, Vec2 to, std::vector<Stop> stops);
  // t is the distance from `center` divided by `radius`.
  static Paint radial(Vec2 center, float radius, std::vector<Stop> stops);

  // The premultiplied color at a point of the frame the paint was made in.
  Premul at(Vec2 p) const;

 private:
  enum class Kind { Solid, Linear, Radial };
  Paint(Kind kind, Vec2 a, Vec2 b, float radius, std::vector<Stop> stops);
  Premul along(float t) const;

  Kind kind_ = Kind::Solid;
  Premul solid_;
  Vec2 a_{0.0f};
  Vec2 axis_{0.0f};  // for a linear gradient, (to - from) / |to - from|^2
  float radius_ = 1;
  std::vector<Stop> stops_;
};

}  // namespace icongen
