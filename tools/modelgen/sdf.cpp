/*
 * Builds 2D shapes as functions from a point to a distance, negative inside and positive outside,
 * with the outline where the value is zero. Primitives capture their parameters by value, and the
 * combining functions capture the shapes they are given, so a finished shape is a tree of closures
 * evaluated anew for each point. Moves and turns work by applying the inverse to the point before
 * asking the inner shape. Some shapes and all blends give only an approximate distance away from
 * the outline.
 */
#include "modelgen/sdf.h"

#include <algorithm>
#include <memory>

namespace modelgen {

namespace {

// Differs from the plain minimum only where a and b are closer than k, and by most where they are
// equal: a = b = 0 with k = 0.12 gives -0.03, which fills the crease at a joint. The early return
// also avoids dividing by a zero k.
double smooth_min(double a, double b, double k) {
  if (k <= 0) return std::min(a, b);
  double h = std::max(k - std::abs(a - b), 0.0) / k;
  return std::min(a, b) - h * h * k * 0.25;
}

double segment_distance(V2 p, V2 a, V2 b) {
  V2 ab = b - a;
  double len2 = dot(ab, ab);
  double t = len2 > 0 ? clamp(dot(p - a, ab) / len2, 0, 1) : 0;
  return length(p - (a + ab * t));
}

// std::hypot guards against overflow that these small numbers never reach, at many times the cost.
double fast_hypot(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

Sdf circle(V2 c, double r) {
  return Sdf([c, r](V2 p) { return length(p - c) - r; });
}

// An estimate from the value and slope of the ellipse equation: the zero line is exact, the
// distance elsewhere only approximate. Near the centre the slope vanishes, so the smaller radius
// is returned instead.
Sdf ellipse(V2 c, double rx, double ry, double angle) {
  return Sdf([=](V2 p) {
    V2 q = rotate(p - c, -angle);
    double k0 = length(V2{q.x / rx, q.y / ry});
    double k1 = length(V2{q.x / (rx * rx), q.y / (ry * ry)});
    if (k1 < 1e-12) return -std::min(rx, ry);
    return k0 * (k0 - 1.0) / k1;
  });
}

// Closer to the true distance than `ellipse`, at the price of an iteration for each point. By
// symmetry it works in the positive quarter only.
Sdf oval(V2 c, double rx, double ry, double angle) {
  return Sdf([=](V2 p) {
    V2 q = rotate(p - c, -angle);
    double px = std::abs(q.x), py = std::abs(q.y);
    // Closest point on the quarter ellipse by iterating on its evolute, which converges from
    // inside and outside alike.
    double tx = 0.70710678118654752, ty = tx;
    for (int i = 0; i < 4; ++i) {
      double x = rx * tx, y = ry * ty;
      double ex = (rx * rx - ry * ry) * tx * tx * tx / rx, ey = (ry * ry - rx * rx) * ty * ty * ty / ry;
      double r = fast_hypot(x - ex, y - ey), s = fast_hypot(px - ex, py - ey);
      // The point sits on the current centre of curvature, where there is no direction to project
      // along; stopping avoids a division by zero.
      if (s < 1e-12) break;
      tx = clamp(((px - ex) * r / s + ex) / rx, 0, 1);
      ty = clamp(((py - ey) * r / s + ey) / ry, 0, 1);
      double t = fast_hypot(tx, ty);
      tx /= t;
      ty /= t;
    }
    double d = fast_hypot(px - rx * tx, py - ry * ty);
    return (px * px) / (rx * rx) + (py * py) / (ry * ry) < 1 ? -d : d;
  });
}

// `half` includes the rounding: half 0.5 with round 0.1 measures to a core of 0.4 and then grows
// it by 0.1, so the sides stay at 0.5.
Sdf box(V2 c, V2 half, double round, double angle) {
  return Sdf([=](V2 p) {
    V2 q = rotate(p - c, -angle);
    V2 d{std::abs(q.x) - half.x + round, std::abs(q.y) - half.y + round};
    V2 outside{std::max(d.x, 0.0), std::max(d.y, 0.0)};
    return length(outside) + std::min(std::max(d.x, d.y), 0.0) - round;
  });
}

Sdf capsule(V2 a, V2 b, double r) {
  return Sdf([=](V2 p) { return segment_distance(p, a, b) - r; });
}

Sdf taper(V2 a, V2 b, double ra, double rb) {
  return Sdf([=](V2 p) {
    V2 ab = b - a;
    double len2 = dot(ab, ab);
    double t = len2 > 0 ? clamp(dot(p - a, ab) / len2, 0, 1) : 0;
    return length(p - (a + ab * t)) - mix(ra, rb, t);
  });
}

// Replaces each corner by an arc touching both edges. Works for either winding and for inward
// corners, since the arc's centre is put on the side the path turns to.
std::vector<V2> rounded_outline(const std::vector<V2>& pts, double radius) {
  size_t n = pts.size();
  if (radius <= 0 || n < 3) return pts;
  std::vector<V2> out;
  for (size_t i = 0; i < n; ++i) {
    V2 a = pts[(i + n - 1) % n], v = pts[i], b = pts[(i + 1) % n];
    V2 d1 = normalize(v - a), d2 = normalize(b - v);
    // The change of direction, 0 for a straight run. The clamp keeps a dot product rounded
    // slightly past 1 from making acos return NaN.
    double turn = std::acos(clamp(dot(d1, d2), -1, 1));
    if (turn < 1e-6) {
      out.push_back(v);
      continue;
    }
    double t = radius * std::tan(turn * 0.5);
    // A corner may use at most half of its shorter edge, so arcs at both ends of an edge cannot
    // overlap. At a right angle with radius 0.1 and edges of 0.1, t falls from 0.1 to 0.05 and r
    // shrinks to 0.05 with it.
    double limit = 0.5 * std::min(length(v - a), length(b - v));
    double r = radius;
    if (t > limit) {
      t = limit;
      r = t / std::tan(turn * 0.5);
    }
    V2 t1 = v - d1 * t;
    double side = cross(d1, d2) > 0 ? 1.0 : -1.0;
    V2 centre = t1 + perp(d1) * (r * side);
    V2 from = t1 - centre;
    double start = std::atan2(from.y, from.x);
    // Steps of at most 10 degrees: a turn of 45 degrees takes 5 steps and yields 6 points.
    int steps = std::max(2, static_cast<int>(std::ceil(turn / (kPi / 18))));
    for (int s = 0; s <= steps; ++s) {
      out.push_back(centre + polar(r, start + side * turn * s / steps));
    }
  }
  return out;
}

double polygon_distance(const std::vector<V2>& pts, V2 p) {
  double best = 1e30;
  bool inside = false;
  size_t n = pts.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    V2 a = pts[j], b = pts[i];
    best = std::min(best, segment_distance(p, a, b));
    // Even-odd test with a ray towards positive x. Comparing with a strict > at both ends counts a
    // shared vertex consistently, and it skips horizontal edges, which would divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside ? -best : best;
}

// Needs at least one point. The outline is held by a shared pointer, so copies of the shape do not
// copy the points.
Sdf polygon(const std::vector<V2>& points, double radius) {
  auto outline = std::make_shared<std::vector<V2>>(rounded_outline(points, radius));
  V2 lo = (*outline)[0], hi = lo;
  for (V2 q : *outline) {
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  return Sdf([outline, lo, hi](V2 p) {
    // Far from the polygon the distance to its box is close enough and much cheaper.
    V2 d{std::max({lo.x - p.x, p.x - hi.x, 0.0}), std::max({lo.y - p.y, p.y - hi.y, 0.0})};
    double box_distance = length(d);
    // The outline lies within the box, so this shortcut never affects the zero line, only values
    // more than 0.3 outside.
    if (box_distance > 0.3) return box_distance;
    return polygon_distance(*outline, p);
  });
}

// Alternates outer and inner corners starting straight up at angle 0; 5 points make 10 corners, 36
// degrees apart.
Sdf star(V2 c, int points, double outer, double inner, double radius, double angle) {
  std::vector<V2> pts;
  for (int i = 0; i < points * 2; ++i) {
    double a = kPi / 2 + angle + kPi * i / points;
    pts.push_back(c + polar(i % 2 == 0 ? outer : inner, a));
  }
  return polygon(pts, radius);
}

Sdf regular(V2 c, int sides, double r, double radius, double angle) {
  std::vector<V2> pts;
  for (int i = 0; i < sides; ++i) pts.push_back(c + polar(r, kPi / 2 + angle + 2 * kPi * i / sides));
  return polygon(pts, radius);
}

Sdf heart(V2 c, double size, double radius) {
  double s = size;
  Sdf lobes = unite(circle(c + V2{-0.5 * s, 0.25 * s}, 0.52 * s), circle(c + V2{0.5 * s, 0.25 * s}, 0.52 * s));
  Sdf point = polygon(
      {c + V2{-0.97 * s, 0.12 * s}, c + V2{0, -1.0 * s}, c + V2{0.97 * s, 0.12 * s}, c + V2{0, 0.3 * s}}, radius);
  return unite(lobes, point, 0.12 * s);
}

// `to` must not be below `from`. Outside the swept angle the distance is taken to the nearer end
// point, which gives the stroke round ends.
Sdf arc(V2 c, double radius, double from, double to, double half_width) {
  return Sdf([=](V2 p) {
    V2 q = p - c;
    double a = std::atan2(q.y, q.x);
    // Measure the angle from the start of the arc into [0, 2*pi).
    double rel = std::fmod(a - from + 4 * kPi, 2 * kPi);
    double span = to - from;
    if (rel <= span) return std::abs(length(q) - radius) - half_width;
    V2 e0 = polar(radius, from), e1 = polar(radius, to);
    return std::min(length(q - e0), length(q - e1)) - half_width;
  });
}

Sdf annulus(V2 c, double radius, double half_width) {
  return Sdf([=](V2 p) { return std::abs(length(p - c) - radius) - half_width; });
}

Sdf unite(const Sdf& a, const Sdf& b, double k) {
  return Sdf([a, b, k](V2 p) { return smooth_min(a(p), b(p), k); });
}

// Needs at least one part. Parts are blended one after another, so with k above 0 their order can
// slightly change the result.
Sdf unite(const std::vector<Sdf>& parts, double k) {
  return Sdf([parts, k](V2 p) {
    double d = parts[0](p);
    for (size_t i = 1; i < parts.size(); ++i) d = smooth_min(d, parts[i](p), k);
    return d;
  });
}

// With k = 0 this is max(a, -b): a point at a = -1 and b = -0.2 gives 0.2, outside, because it
// lies in the removed part.
Sdf subtract(const Sdf& a, const Sdf& b, double k) {
  return Sdf([a, b, k](V2 p) { return -smooth_min(-a(p), b(p), k); });
}

Sdf intersect(const Sdf& a, const Sdf& b, double k) {
  return Sdf([a, b, k](V2 p) { return -smooth_min(-a(p), -b(p), k); });
}

Sdf grow(const Sdf& a, double r) {
  return Sdf([a, r](V2 p) { return a(p) - r; });
}

// Only the half of `a` at x >= 0 is ever sampled; whatever it has on the left is replaced by the
// reflection.
Sdf mirror_x(const Sdf& a) {
  return Sdf([a](V2 p) { return a({std::abs(p.x), p.y}); });
}

Sdf translate(const Sdf& a, V2 by) {
  return Sdf([a, by](V2 p) { return a(p - by); });
}

Sdf rotate(const Sdf& a, double radians) {
  return Sdf([a, radians](V2 p) { return a(rotate(p, -radians)); });
}

// Multiplying the result by s turns it back into a distance at the new size: a unit circle scaled
// by 2 gives (2 - 1) * 2 = 2 at x = 4. s must be positive.
Sdf scale(const Sdf& a, double s) {
  return Sdf([a, s](V2 p) { return a(p / s) * s; });
}

}  // namespace modelgen
