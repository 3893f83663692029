// Plain geometric outlines: the "Plain Case" toys.
#include "modelgen/shapes.h"

namespace modelgen {

namespace {

// Leaves regions and features empty, so a paint for these shapes can hold only a band mode and the
// rim.
Silhouette only(Sdf outline) {
  Silhouette s;
  s.outline = std::move(outline);
  return s;
}

}  // namespace

void add_plain_shapes(ShapeTable& t) {
  t["circle"] = [] { return only(circle({0, 0}, 1.0)); };
  t["square"] = [] { return only(box({0, 0}, {1.0, 1.0}, 0.22)); };
  t["heart"] = [] { return only(heart({0, 0}, 1.0, 0.2)); };
  t["star"] = [] { return only(star({0, 0}, 5, 1.0, 0.5, 0.16)); };
  // The last argument is half the angle between corners, 30 degrees here and 22.5 for the octagon,
  // which puts a flat side where a corner would be.
  t["hexagon"] = [] { return only(regular({0, 0}, 6, 1.0, 0.18, kPi / 6)); };
  t["triangle"] = [] { return only(regular({0, 0}, 3, 1.0, 0.2)); };
  t["octagon"] = [] { return only(regular({0, 0}, 8, 1.0, 0.14, kPi / 8)); };
  t["oval"] = [] { return only(ellipse({0, 0}, 1.0, 0.72)); };
  t["diamond"] = [] { return only(polygon({{0, 1.0}, {0.78, 0}, {0, -1.0}, {-0.78, 0}}, 0.16)); };
}

}  // namespace modelgen
