/*
 * Builds the key-to-builder table once, on the first lookup, and runs a builder anew for each
 * silhouette asked for.
 */
#include "modelgen/shapes.h"

namespace modelgen {

const ShapeTable& shape_table() {
  static const ShapeTable table = [] {
    ShapeTable t;
    add_animal_shapes(t);
    add_cartoon_shapes(t);
    add_plain_shapes(t);
    add_object_shapes(t);
    add_two_sided_shapes(t);
    add_keyring_shapes(t);
    add_bold_shapes(t);
    return t;
  }();
  return table;
}

Silhouette make_shape(const std::string& key) {
  const ShapeTable& t = shape_table();
  if (auto it = t.find(key); it != t.end()) return it->second();
  // The fallback has an outline only: no regions, features or bubbles.
  Silhouette s;
  s.outline = ellipse({0, 0}, 1.0, 0.86);
  return s;
}

}  // namespace modelgen
