// Two-dimensional signed distance shapes (negative inside) that the silhouettes of the toys
// are built from: primitives, smooth unions and cuts, mirrors and transforms.
//
//   Sdf head = circle({0, -0.1}, 0.8);
//   Sdf ears = mirror_x(polygon({{0.3, 0.5}, {0.8, 1.0}, {0.75, 0.3}}, 0.12));
//   Sdf cat = unite(head, ears, 0.1);
//   double inside = cat({0, 0});  // < 0
#pragma once

#include <functional>
#include <vector>

#include "modelgen/geom.h"

namespace modelgen {

class Sdf {
 public:
  Sdf() = default;
  explicit Sdf(std::function<double(V2)> f) : f_(std::move(f)) {}
  double operator()(V2 p) const { return f_(p); }
  explicit operator bool() const { return static_cast<bool>(f_); }

 private:
  std::function<double(V2)> f_;
};

// Primitives. Angles are in radians, counter-clockwise.
Sdf circle(V2 centre, double radius);
Sdf ellipse(V2 centre, double rx, double ry, double angle = 0);
// An ellipse whose value is the true distance everywhere (ellipse() is only close near its
// edge and overstates the depth inside long ellipses); a little slower.
Sdf oval(V2 centre, double rx, double ry, double angle = 0);
Sdf box(V2 centre, V2 half_size, double corner_radius = 0, double angle = 0);
Sdf capsule(V2 a, V2 b, double radius);
// A capsule whose radius changes from ra at a to rb at b.
Sdf taper(V2 a, V2 b, double ra, double rb);
// A polygon whose corners are rounded by `corner_radius` (convex and concave corners alike).
// The points may wind either way.
Sdf polygon(const std::vector<V2>& points, double corner_radius = 0);
// A regular star with `points` tips; the first tip points up unless turned by `angle`.
Sdf star(V2 centre, int points, double outer, double inner, double corner_radius, double angle = 0);
// A regular polygon with `sides` sides; a vertex points up unless turned by `angle`.
Sdf regular(V2 centre, int sides, double radius, double corner_radius, double angle = 0);
// A heart whose lobes span about [-size, size] in x, centred on `centre`.
Sdf heart(V2 centre, double size, double corner_radius);
// A band of thickness 2*half_width along the circle of `radius` between two angles, round ends.
Sdf arc(V2 centre, double radius, double from_angle, double to_angle, double half_width);
// A ring (annulus) of the given mid radius.
Sdf annulus(V2 centre, double radius, double half_width);

// Combinations; k > 0 blends them with a fillet about k wide.
Sdf unite(const Sdf& a, const Sdf& b, double k = 0);
Sdf unite(const std::vector<Sdf>& parts, double k = 0);
Sdf subtract(const Sdf& a, const Sdf& b, double k = 0);
Sdf intersect(const Sdf& a, const Sdf& b, double k = 0);
// Grows the shape by r (shrinks it for negative r).
Sdf grow(const Sdf& a, double r);
// Makes the shape symmetric about x = 0 by reflecting its right half.
Sdf mirror_x(const Sdf& a);
Sdf translate(const Sdf& a, V2 by);
Sdf rotate(const Sdf& a, double radians);
Sdf scale(const Sdf& a, double s);

// Filleted outline of a polygon, as used by polygon(): corners replaced by arcs.
std::vector<V2> rounded_outline(const std::vector<V2>& points, double corner_radius);
// Exact signed distance to a closed polygon (any winding).
double polygon_distance(const std::vector<V2>& points, V2 p);

}  // namespace modelgen
