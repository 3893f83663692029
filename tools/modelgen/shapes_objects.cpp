// Fruit and everyday things: the "Other" toys, flat like the animals. Parts that a real toy would
// mould in their own colour (a leaf, a roof, the wheels) are regions.
#include "modelgen/shapes.h"

namespace modelgen {

namespace {

// Rounds every corner of `shape` by r (convex ones by shrinking and growing back).
Sdf rounded(const Sdf& shape, double r) { return grow(grow(shape, -r), r); }

Silhouette apple() {
  Silhouette s;
  Sdf body = unite({circle({-0.4, -0.02}, 0.62), circle({0.4, -0.02}, 0.62), oval({0, -0.38}, 0.72, 0.56)}, 0.3);
  // The wide blend of 0.18 turns a small circle above the body into a soft dent, in which the stem
  // then stands.
  body = subtract(body, circle({0, 0.78}, 0.2), 0.18);
  Sdf stem = capsule({0, 0.42}, {0.1, 0.98}, 0.11);
  Sdf leaf = oval({0.46, 0.9}, 0.34, 0.15, 0.45);
  s.outline = unite({body, stem, leaf}, 0.06);
  // Both regions are grown by 0.04 to cover the blends around the leaf and stem. The stem starts
  // inside the apple at y = 0.42, so the box, from 0.9 - 0.32 = 0.58 up, keeps its colour off the
  // body.
  s.regions = {{"leaf", grow(leaf, 0.04)}, {"stem", intersect(grow(stem, 0.04), box({0, 0.9}, {0.3, 0.32}))}};
  return s;
}

Silhouette strawberry() {
  Silhouette s;
  Sdf body = unite(polygon({{-0.95, 0.4}, {0.95, 0.4}, {0, -1.05}}, 0.42), oval({0, 0.3}, 0.96, 0.48), 0.2);
  Sdf leaves = star({0, 0.66}, 6, 0.62, 0.3, 0.1, 0.26);
  Sdf stem = capsule({0, 0.7}, {0.06, 1.12}, 0.11);
  s.outline = unite({body, leaves, stem}, 0.05);
  // The half plane keeps what lies above y = 0.48, so the lower points of the leaf star stay in
  // the fruit's colour.
  s.regions = {{"leaves", intersect(unite(leaves, stem), Sdf([](V2 p) { return 0.48 - p.y; }))}};
  return s;
}

Silhouette avocado() {
  Silhouette s;
  // The centres are 0.86 apart, so the circles overlap. The large blend of 0.5 fills the waist
  // between them to give a pear-like outline.
  s.outline = unite(circle({0, -0.36}, 0.74), circle({0, 0.5}, 0.48), 0.5);
  s.regions = {{"pit", circle({0, -0.36}, 0.38)}};
  return s;
}

Silhouette crown() {
  Silhouette s;
  Sdf band = box({0, -0.5}, {0.98, 0.34}, 0.14);
  Sdf points =
      polygon({{-0.98, -0.3}, {-0.98, 0.5}, {-0.5, 0.04}, {0, 0.66}, {0.5, 0.04}, {0.98, 0.5}, {0.98, -0.3}}, 0.14);
  Sdf balls = unite({circle({-0.88, 0.54}, 0.2), circle({0, 0.7}, 0.2), circle({0.88, 0.54}, 0.2)});
  s.outline = unite({band, points, balls}, 0.1);
  // The band's region is wider than the crown, so its upper border is a straight line across the
  // face at y = -0.52 + 0.3 = -0.22.
  s.regions = {{"band", box({0, -0.52}, {1.2, 0.3})}, {"jewels", grow(balls, 0.02)}};
  return s;
}

Silhouette house() {
  Silhouette s;
  Sdf walls = box({0, -0.42}, {0.74, 0.56}, 0.1);
  Sdf roof = polygon({{-1.04, 0.1}, {1.04, 0.1}, {0, 1.0}}, 0.14);
  Sdf chimney = box({0.52, 0.62}, {0.14, 0.28}, 0.06);
  s.outline = unite({walls, roof, chimney}, 0.05);
  // The roof is a half plane above y = 0.12, so the chimney, which stands wholly above that
  // height, shares its colour.
  s.regions = {{"roof", Sdf([](V2 p) { return 0.12 - p.y; })}, {"door", box({0, -0.72}, {0.24, 0.3}, 0.1)}};
  return s;
}

Silhouette gamepad() {
  Silhouette s;
  Sdf body = box({0, 0.12}, {0.96, 0.44}, 0.36);
  Sdf grips = mirror_x(capsule({0.56, 0.0}, {0.8, -0.52}, 0.38));
  s.outline = unite(body, grips, 0.18);
  s.regions = {{"cross", circle({-0.56, 0.06}, 0.34)}, {"buttons", circle({0.56, 0.06}, 0.34)}};
  return s;
}

// A slice seen from the side: a half disc with its rind along the curve.
Silhouette watermelon() {
  Silhouette s;
  const V2 c{0, 0.42};
  // The box ends at y = -0.2 + 0.62 = 0.42, the height of the circle's centre, which leaves
  // exactly the lower half disc. Rounding comes last because the cut makes two sharp corners.
  s.outline = rounded(intersect(circle(c, 1.08), box({0, -0.2}, {1.3, 0.62})), 0.12);
  // Beyond radius 0.93 is rind and beyond 0.8 is pith. The pith's area contains the rind's, so the
  // rind must stay first in the list; otherwise, with both painted, it would vanish.
  s.regions = {{"rind", Sdf([c](V2 p) { return 0.93 - length(p - c); })},
               {"pith", Sdf([c](V2 p) { return 0.8 - length(p - c); })}};
  return s;
}

Silhouette pineapple() {
  Silhouette s;
  Sdf body = oval({0, -0.32}, 0.64, 0.78);
  Sdf leaves = unite({taper({0, 0.3}, {0, 1.18}, 0.24, 0.09), mirror_x(taper({0.08, 0.3}, {0.5, 0.98}, 0.22, 0.09)),
                      mirror_x(taper({0.12, 0.28}, {0.74, 0.66}, 0.2, 0.09))},
                     0.06);
  s.outline = unite(body, leaves, 0.1);
  s.regions = {{"leaves", Sdf([](V2 p) { return 0.44 - p.y; })}};
  return s;
}

Silhouette guitar() {
  Silhouette s;
  Sdf body = unite(circle({0, -0.42}, 0.66), circle({0, 0.32}, 0.5), 0.3);
  Sdf neck = box({0, 1.0}, {0.16, 0.4}, 0.06);
  Sdf head = box({0, 1.44}, {0.24, 0.18}, 0.1);
  s.outline = unite({body, neck, head}, 0.08);
  s.regions = {{"neck", Sdf([](V2 p) { return 0.74 - p.y; })}};
  s.features = {{"hole", circle({0, 0.22}, 0.17), 0.02}, {"bridge", box({0, -0.6}, {0.26, 0.05}, 0.04), 0.03}};
  return s;
}

// A little car from the side.
Silhouette car() {
  Silhouette s;
  Sdf body = box({0, -0.18}, {1.02, 0.34}, 0.22);
  Sdf cabin = polygon({{-0.6, 0.06}, {0.56, 0.06}, {0.3, 0.6}, {-0.34, 0.6}}, 0.16);
  Sdf wheels = unite(circle({-0.56, -0.52}, 0.28), circle({0.56, -0.52}, 0.28));
  s.outline = unite({body, cabin, wheels}, 0.06);
  // The wheels' region covers the whole circles, also where they overlap the body, so they look
  // like full discs in front of it. The windows take all that lies above y = 0.1.
  s.regions = {{"wheels", grow(wheels, 0.01)}, {"windows", Sdf([](V2 p) { return 0.1 - p.y; })}};
  return s;
}

}  // namespace

void add_object_shapes(ShapeTable& t) {
  t["apple"] = apple;
  t["strawberry"] = strawberry;
  t["avocado"] = avocado;
  t["crown"] = crown;
  t["house"] = house;
  t["gamepad"] = gamepad;
  t["watermelon"] = watermelon;
  t["pineapple"] = pineapple;
  t["guitar"] = guitar;
  t["car"] = car;
}

}  // namespace modelgen
