// Builds one toy from its recipe: the base slab (one mesh part per colour part), the bubble
// layout, and the shared bubble and ring meshes with the press as morph target 0.
//
//   ToyModel toy;
//   std::string error;
//   if (!build_toy(recipe, toy, error)) report(error);
//
// Two environment variables help when drawing a new shape: MODELGEN_COUNTS=1 lists every
// bubble count the layout can reach and at which spacing, and MODELGEN_DUMP=file.png draws the
// outline and the face edge when they cross.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modelgen/catalog.h"
#include "modelgen/geom.h"

namespace modelgen {

struct MeshData {
  std::vector<V3> positions;
  std::vector<V3> normals;
  std::vector<uint32_t> indices;
  // Morph target 0 (the press) as deltas; empty for meshes without one.
  std::vector<V3> delta_positions;
  std::vector<V3> delta_normals;

  size_t triangles() const { return indices.size() / 3; }
};

struct BubblePlacement {
  V3 centre;  // on the front face where the bubble meets the base
  int part = 0;
};

struct ToyModel {
  std::string name;
  int category = 0;
  int index = 0;
  bool two_sided = false;
  std::vector<Rgba> colours;
  std::vector<MeshData> base_parts;  // one per colour part
  MeshData bubble;                   // in the bubble's local space, shared by every bubble
  MeshData ring;
  std::vector<BubblePlacement> bubbles;
  V3 collider_centre;  // bubble local space
  double collider_radius = 0;
  double bubble_radius = 0;
  double spacing = 0;

  size_t triangle_count() const;
};

constexpr size_t kTriangleBudget = 30000;

bool build_toy(const ToyRecipe& recipe, ToyModel& out, std::string& error);

}  // namespace modelgen
