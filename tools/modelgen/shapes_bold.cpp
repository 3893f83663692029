// The "Squid" toys: bold game-night shapes with a thick raised rim, in their own fixed colours.
// Each has a "symbol" region, the shape drawn again inside itself, that the paint can set off
// from the rest of the plate.
#include <algorithm>
#include <cmath>

#include "modelgen/shapes.h"

namespace modelgen {

namespace {

Silhouette with_symbol(Sdf outline, Sdf symbol) {
  Silhouette s;
  s.outline = std::move(outline);
  s.regions = {{"symbol", std::move(symbol)}};
  return s;
}

Silhouette bold_circle() { return with_symbol(circle({0, 0}, 1.0), annulus({0, 0}, 0.42, 0.17)); }

Silhouette bold_triangle() {
  return with_symbol(regular({0, -0.1}, 3, 1.16, 0.24),
                     subtract(regular({0, -0.1}, 3, 0.78, 0.1), regular({0, -0.1}, 3, 0.36, 0.04)));
}

Silhouette bold_square() {
  return with_symbol(box({0, 0}, {0.96, 0.96}, 0.2),
                     subtract(box({0, 0}, {0.56, 0.56}, 0.08), box({0, 0}, {0.26, 0.26}, 0.04)));
}

// An open umbrella: a scalloped canopy over a hooked handle.
Silhouette umbrella() {
  Silhouette s;
  Sdf canopy = intersect(oval({0, -0.1}, 1.16, 1.12), Sdf([](V2 p) { return -0.1 - p.y; }));
  std::vector<Sdf> scallops;
  for (int i = 0; i < 4; ++i) scallops.push_back(circle({-0.87 + 0.58 * i, -0.2}, 0.24));
  canopy = subtract(canopy, unite(scallops), 0.16);
  canopy = unite(canopy, circle({0, 1.02}, 0.1), 0.04);
  Sdf handle = unite(box({0, -0.46}, {0.19, 0.6}, 0.12), arc({-0.34, -1.02}, 0.34, kPi * 1.0, kPi * 2.0, 0.19), 0.04);
  s.outline = unite(canopy, handle, 0.06);
  // Alternate panels of the canopy.
  s.regions = {{"panels", Sdf([](V2 p) {
                  V2 q{p.x, p.y + 0.1};
                  if (q.y < -0.02) return 1.0;
                  double sector = std::atan2(q.y, q.x) / (kPi / 4);
                  double edge =
                      std::min(sector - std::floor(sector), std::ceil(sector) - sector) * (kPi / 4) * length(q);
                  return static_cast<int>(std::floor(sector)) % 2 ? -edge : edge;
                })},
               {"handle", Sdf([](V2 p) { return p.y + 0.3; })}};
  return s;
}

Silhouette bold_star() {
  return with_symbol(star({0, -0.04}, 5, 1.1, 0.56, 0.14), star({0, -0.04}, 5, 0.5, 0.26, 0.05));
}

// A party mask: an oval face with a symbol for a nose and two eye holes.
Silhouette mask() {
  Silhouette s;
  Sdf face = oval({0, 0}, 0.82, 1.0);
  s.outline = subtract(face, unite(oval({-0.34, 0.3}, 0.15, 0.1), oval({0.34, 0.3}, 0.15, 0.1)), 0.02);
  s.regions = {{"symbol", subtract(regular({0, -0.32}, 3, 0.36, 0.06), regular({0, -0.32}, 3, 0.15, 0.02))}};
  return s;
}

// A calling card with a circle, a triangle and a square on it.
Silhouette card() {
  Silhouette s;
  s.outline = box({0, 0}, {1.0, 0.64}, 0.14);
  s.regions = {{"circle", annulus({-0.56, 0.02}, 0.2, 0.09)},
               {"triangle", subtract(regular({0, -0.02}, 3, 0.34, 0.04), regular({0, -0.02}, 3, 0.12, 0.01))},
               {"square", subtract(box({0.56, 0.02}, {0.27, 0.27}, 0.03), box({0.56, 0.02}, {0.1, 0.1}))}};
  return s;
}

// A track jacket laid flat: body, sleeves, collar and stripes down the sleeves.
Silhouette jacket() {
  Silhouette s;
  Sdf body = box({0, -0.12}, {0.58, 0.84}, 0.12);
  Sdf sleeves = mirror_x(polygon({{0.4, 0.72}, {1.08, 0.04}, {0.82, -0.26}, {0.4, 0.06}}, 0.14));
  Sdf collar = box({0, 0.72}, {0.34, 0.14}, 0.1);
  s.outline = unite({body, sleeves, collar}, 0.08);
  s.regions = {{"stripes", mirror_x(capsule({0.5, 0.5}, {0.98, -0.02}, 0.09))},
               {"zip", box({0, -0.1}, {0.05, 0.86})},
               {"number", circle({0.3, -0.3}, 0.16)}};
  return s;
}

Silhouette target() {
  Silhouette s;
  s.outline = circle({0, 0}, 1.0);
  s.regions = {{"rings", unite(annulus({0, 0}, 0.66, 0.14), circle({0, 0}, 0.2))}};
  return s;
}

// A wrapped sweet: a round middle and twisted ends.
Silhouette candy() {
  Silhouette s;
  Sdf middle = oval({0, 0}, 0.72, 0.66);
  Sdf ends = mirror_x(polygon({{0.4, 0.0}, {1.12, 0.62}, {1.12, -0.62}}, 0.22));
  s.outline = unite(middle, ends, 0.1);
  s.regions = {{"ends", Sdf([](V2 p) { return 0.56 - std::abs(p.x); })}};
  return s;
}

}  // namespace

void add_bold_shapes(ShapeTable& t) {
  t["bold-circle"] = bold_circle;
  t["bold-triangle"] = bold_triangle;
  t["bold-square"] = bold_square;
  t["bold-umbrella"] = umbrella;
  t["bold-star"] = bold_star;
  t["bold-mask"] = mask;
  t["bold-card"] = card;
  t["bold-jacket"] = jacket;
  t["bold-target"] = target;
  t["bold-candy"] = candy;
}

}  // namespace modelgen
