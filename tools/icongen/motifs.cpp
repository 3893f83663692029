/*
 * Draws soft, toy-like decorations by stacking translucent fills through a Pen, and turns text
 * into placed masks. Sizes are multiples of a radius, size or half height in the pen's local
 * units, so a motif keeps its proportions at any scale. Later fills cover earlier ones, which is
 * why shadows come first and highlights last. Only the text functions work in pixels, because
 * fonts render to whole-pixel masks.
 */
#include "icongen/motifs.h"

#include <algorithm>
#include <cmath>

namespace icongen {

void puffy(const Pen& pen, const Shape& shape, Color base, float shadow) {
  if (shape.empty()) return;
  if (shadow > 0) pen.shadow(shape, {0, shadow * 0.8f}, shadow, palette::kShadow);
  Rect b = shape.bounds();
  Vec2 size = b.max - b.min;
  float extent = std::max(size.x, size.y);
  // The light sits inside the bounds, up and left of the middle. For a 2 x 1 shape centred on the
  // origin it is at (-0.3, -0.22), and the gradient radius is 1.7.
  Vec2 light = b.min + Vec2{size.x * 0.35f, size.y * 0.28f};
  pen.fill(shape,
           Paint::radial(light, extent * 0.85f, {{0, lighter(base, 0.38f)}, {0.55f, base}, {1, darker(base, 0.14f)}}));
}

void gloss(const Pen& pen, Vec2 center, float radius, float strength) {
  Vec2 spot = center + Vec2{-0.36f, -0.4f} * radius;
  Shape shine = Shape::ellipse(spot, Vec2{0.3f, 0.18f} * radius).turned(radians(-38), spot);
  pen.fill(shine, Paint::radial(spot, 0.32f * radius,
                                {{0, with_alpha(kWhite, strength)}, {1, with_alpha(kWhite, 0.2f * strength)}}));
  pen.fill(Shape::circle(center + Vec2{-0.02f, -0.64f} * radius, 0.07f * radius), with_alpha(kWhite, 0.85f * strength));
}

void bubble(const Pen& pen, Vec2 center, float radius, Color base) {
  Shape body = Shape::circle(center, radius);
  pen.shadow(body, {0, 0.1f * radius}, 0.1f * radius, with_alpha(darker(base, 0.55f), 0.32f));
  // The farthest rim point lies about 1.46 radii from the light, so a gradient of 1.45 radii
  // reaches its darkest color right at the lower right rim.
  pen.fill(body, Paint::radial(center + Vec2{-0.3f, -0.35f} * radius, 1.45f * radius,
                               {{0, lighter(base, 0.45f)}, {0.5f, base}, {1, darker(base, 0.2f)}}));
  // The crease where the dome meets the sheet, strongest on the shaded lower side.
  pen.fill(Shape::circle(center, radius * 0.84f).outline(radius * 0.06f),
           Paint::linear(center + Vec2{0, -radius}, center + Vec2{0, radius},
                         {{0, with_alpha(darker(base, 0.2f), 0.05f)}, {1, with_alpha(darker(base, 0.25f), 0.45f)}}));
  gloss(pen, center, radius);
}

// Mirrors the light of bubble to the lower right, which leaves the upper left rim darkest and
// makes the disc read as hollow. It casts no shadow.
void dimple(const Pen& pen, Vec2 center, float radius, Color base) {
  Shape body = Shape::circle(center, radius);
  pen.fill(body, Paint::radial(center + Vec2{0.3f, 0.35f} * radius, 1.5f * radius,
                               {{0, lighter(base, 0.25f)}, {0.6f, base}, {1, darker(base, 0.25f)}}));
  pen.fill(Shape::arc(center, radius * 0.82f, radians(55), radians(50), radius * 0.08f), with_alpha(kWhite, 0.45f));
}

void sparkle(const Pen& pen, Vec2 center, float size, Color color) {
  pen.fill(Shape::star(center, size, size * 0.26f, 4).grown(size * 0.04f), color);
}

void face(const Pen& pen, Vec2 center, float size, bool sleepy) {
  // side mirrors the eye and cheek about center. The catch-lights use fixed offsets instead, so
  // both eyes look lit from the same side.
  for (float side : {-1.f, 1.f}) {
    Vec2 eye = center + Vec2{0.32f * side, 0} * size;
    if (sleepy) {
      pen.fill(Shape::arc(eye, 0.1f * size, radians(90), radians(70), 0.06f * size), palette::kInk);
    } else {
      pen.fill(Shape::ellipse(eye, Vec2{0.1f, 0.13f} * size), palette::kInk);
      pen.fill(Shape::circle(eye + Vec2{-0.035f, -0.05f} * size, 0.042f * size), kWhite);
      pen.fill(Shape::circle(eye + Vec2{0.04f, 0.05f} * size, 0.018f * size), with_alpha(kWhite, 0.8f));
    }
    pen.fill(Shape::ellipse(center + Vec2{0.56f * side, 0.2f} * size, Vec2{0.13f, 0.08f} * size),
             with_alpha(palette::kRose, 0.45f));
  }
}

void smile(const Pen& pen, Vec2 center, float size) {
  pen.fill(Shape::arc(center, 0.11f * size, radians(90), radians(60), 0.05f * size), palette::kInk);
}

void card(const Pen& pen, Vec2 center, Vec2 half, float radius, Color top, Color bottom) {
  Shape body = Shape::box(center, half, radius);
  pen.shadow(body, {0, half.y * 0.035f}, half.y * 0.04f, palette::kShadow);
  pen.fill(body, Paint::linear(center - Vec2{0, half.y}, center + Vec2{0, half.y}, {{0, top}, {1, bottom}}));
  // The sheen fades out at the card's middle; a linear paint stays constant past its end, so the
  // lower half gets alpha 0 and keeps its color.
  pen.fill(body, Paint::linear(center - Vec2{0, half.y}, center,
                               {{0, with_alpha(kWhite, 0.28f)}, {1, with_alpha(kWhite, 0)}}));
  float edge = half.y * 0.012f;
  pen.fill(body.outline(edge * 2) & body, with_alpha(kWhite, 0.4f));
}

std::vector<Mask> text_layers(const Pen& pen, Fonts& fonts, std::string_view text, Vec2 center, float size,
                              float max_width, const std::vector<int>& outlines_px, Face face) {
  TextStyle style;
  style.face = face;
  // Fonts take whole pixels, so 0.4 units at 150 pixels a unit becomes 60; very small sizes are
  // held at 1.
  style.size = std::max(1, int(std::lround(pen.to_pixels(size))));
  // The width limit is rounded down so that rounding cannot loosen it. The fit is made before the
  // requested outlines are set, so those layers may reach past it.
  style.size = fonts.fit(text, style, int(std::floor(pen.to_pixels(max_width))));
  Mask plain = fonts.render(text, style);
  Mask placed = centred(plain, pen.to_pixels(center));
  // The plain text's shift is reused for each layer, since centring an outlined mask by its own
  // ink could move it. If plain starts at x = 2 and placed at 210, an outlined mask at -4 lands at
  // 204.
  int dx = placed.x() - plain.x(), dy = placed.y() - plain.y();
  std::vector<Mask> out;
  for (int outline : outlines_px) {
    if (outline <= 0) {
      out.push_back(placed);
      continue;
    }
    TextStyle wide = style;
    wide.outline = outline;
    out.push_back(fonts.render(text, wide).moved(dx, dy));
  }
  return out;
}

Mask text_at(const Pen& pen, Fonts& fonts, std::string_view text, Vec2 center, float size, float max_width, Face face) {
  // The single 0 outline yields exactly one layer, so front() is valid.
  return text_layers(pen, fonts, text, center, size, max_width, {0}, face).front();
}

}  // namespace icongen
