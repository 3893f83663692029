// Writes a built toy as a glTF binary in the layout the play scene loads: the root node holds
// the base (one primitive and material per colour part) and extras "colors" (one linear RGBA
// per part); its children "Group<i>" hold the bubbles of part i, each a node "Bubble" with the
// ring as its first child, whose mesh has the press as morph target 0 and, in its extras
// "collider", the touch sphere of every bubble of the group.
#pragma once

#include <string>
#include <vector>

#include "modelgen/toy.h"

namespace modelgen {

bool write_glb(const ToyModel& toy, std::vector<unsigned char>& bytes, std::string& error);

}  // namespace modelgen
