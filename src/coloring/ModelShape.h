// Whether a model has the shape the play scene relies on: a base renderer on the root with one
// material slot per color part, a color list with a color for every slot, the root's children
// bubble groups (no more than the slots), and every bubble a blend-shape renderer with a touch
// collider and a ring as its first child. Each fault is one line naming what is wrong and where.
//
//   std::vector<std::string> faults = CheckModelShape(*loaded);
//   for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
#pragma once

#include <string>
#include <vector>

namespace engine {
class Object;
class Renderer;
}  // namespace engine

// The root as the model loader makes it (its color list still in its extras).
std::vector<std::string> CheckModelShape(const engine::Object& root);

// False when the renderer's slots hold only the loader's stand-in for primitives that name no
// material (the one material "Default" in every slot): a file without colors of its own.
bool HasOwnMaterials(const engine::Renderer& renderer);
