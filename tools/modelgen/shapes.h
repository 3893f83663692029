// The library of toy silhouettes, looked up by the key in the `shape` column of the toy table.
// A silhouette is drawn in any units: the generator scales it to the toy's box afterwards.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "modelgen/sdf.h"

namespace modelgen {

// A named area of the face that the paint column can give its own colour part (ears, a leaf).
struct Region {
  std::string name;
  Sdf area;
};

// A small raised detail on the face (eyes, a nose, seeds); bubbles keep clear of it.
struct Feature {
  std::string name;
  Sdf area;
  double height = 0.028;
};

struct Silhouette {
  Sdf outline;
  std::vector<Region> regions;  // the first region that holds a point colours it
  std::vector<Feature> features;
  // Bubble centres and radius for the "fixed" layout (keyring frames); empty otherwise.
  std::vector<V2> bubbles;
  double bubble_radius = 0;
};

using ShapeBuilder = Silhouette (*)();
using ShapeTable = std::map<std::string, ShapeBuilder>;

// Every silhouette by key.
const ShapeTable& shape_table();

// The silhouette of `key`, or a rounded blob when the library has no such key (so a table row
// can name a shape before it is drawn; the table reader warns about it).
Silhouette make_shape(const std::string& key);

// The groups of the library, one per file.
void add_animal_shapes(ShapeTable& table);
void add_cartoon_shapes(ShapeTable& table);
void add_plain_shapes(ShapeTable& table);
void add_object_shapes(ShapeTable& table);
void add_two_sided_shapes(ShapeTable& table);
void add_keyring_shapes(ShapeTable& table);
void add_bold_shapes(ShapeTable& table);

}  // namespace modelgen
