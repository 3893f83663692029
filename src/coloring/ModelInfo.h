// A text description of a model, for people checking what an authoring pass did: one childInfo
// per bubble (world position, world rotation, color) and, for the whole model, its bounds and
// its own values.
//
//   parentInfo info = DescribeModel(*model);
//   std::puts(ToJson(info).dump(2).c_str());
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Object;
}

struct childInfo {
  std::string Positions;  // "(x, y, z)", world
  std::string Rotation;   // "(x, y, z)", world Euler degrees
  std::string Color;      // "(r, g, b, a)" of its material, or "none"
};

struct parentInfo {
  std::vector<childInfo> info;
  std::string Boundries;     // "min (x, y, z) max (x, y, z)" of every mesh, world
  std::string ParentValues;  // the model's name, transform, colors, groups and bubbles
};

// The bubbles are the objects with a renderer below a parent without one (a group or the
// importer's container), in the order of the tree.
parentInfo DescribeModel(const engine::Object& model);
nlohmann::ordered_json ToJson(const parentInfo& info);
