// Signed-distance shapes: a shape answers, for any point, how far it is from the outline
// (negative inside). Shapes combine, round, outline and turn without losing that answer, so a
// canvas can anti-alias any of them from the distance alone.
//
//   Shape ghost = Shape::circle({0, -0.2f}, 0.6f) | Shape::box({0, 0.2f}, {0.6f, 0.4f}, 0.1f);
//   Shape eyes = Shape::ellipse({-0.2f, -0.2f}, {0.1f, 0.14f}) | Shape::ellipse({0.2f, -0.2f}, {0.1f, 0.14f});
//   pen.fill(ghost - eyes, kWhite);
#pragma once

#include <memory>
#include <vector>

#include "icongen/geometry.h"

namespace icongen {

class Shape {
 public:
  struct Node;

  Shape();  // the empty shape: everywhere outside

  static Shape circle(Vec2 center, float radius);
  // An approximate distance, exact on the axes; good for anti-aliasing at moderate aspect ratios.
  static Shape ellipse(Vec2 center, Vec2 radii);
  static Shape box(Vec2 center, Vec2 half, float corner_radius = 0);
  // A segment thickened by `radius`, with round ends.
  static Shape capsule(Vec2 a, Vec2 b, float radius);
  // Two circles joined by their common tangents: tapered tails, drops, petals.
  static Shape tapered(Vec2 a, float radius_a, Vec2 b, float radius_b);
  // Any simple polygon, either winding.
  static Shape polygon(std::vector<Vec2> points);
  static Shape regular(Vec2 center, float radius, int sides, float angle = -kPi / 2);
  static Shape star(Vec2 center, float outer, float inner, int points, float angle = -kPi / 2);
  // A heart `size` wide, centred on `center`, point down.
  static Shape heart(Vec2 center, float size);
  // A circular arc of `thickness` with round ends, centred on the direction `mid` (radians) and
  // reaching `half_span` to either side of it.
  static Shape arc(Vec2 center, float radius, float mid, float half_span, float thickness);
  // A pie slice of a disc, spanning `half_span` to either side of the direction `mid`.
  static Shape pie(Vec2 center, float radius, float mid, float half_span);
  // A stroke along a polyline, round joins and ends.
  static Shape polyline(const std::vector<Vec2>& points, float width);
  // A stroke along a quadratic curve from a through control c to b.
  static Shape curve(Vec2 a, Vec2 c, Vec2 b, float width, int segments = 12);

  Shape operator|(const Shape& other) const;  // union
  Shape operator&(const Shape& other) const;  // intersection
  Shape operator-(const Shape& other) const;  // this without other
  // A union that melts the two together over a blend of width k.
  Shape blend(const Shape& other, float k) const;
  Shape grown(float by) const;       // offset outward (negative: inward); grown shapes are rounder
  Shape outline(float width) const;  // a band of `width` centred on the outline
  Shape turned(float angle, Vec2 pivot) const;
  Shape moved(Vec2 by) const;
  Shape scaled(float by, Vec2 pivot) const;

  float distance(Vec2 p) const;
  // A box that holds every point of negative distance.
  Rect bounds() const;
  bool empty() const { return node_ == nullptr; }

  static Shape unite(const std::vector<Shape>& shapes);

 private:
  explicit Shape(std::shared_ptr<const Node> node);
  std::shared_ptr<const Node> node_;
};

}  // namespace icongen
