// Writes a built toy as a glTF binary in the layout the play scene loads (see README.md).
#pragma once

#include <string>
#include <vector>

#include "modelgen/toy.h"

namespace modelgen {

bool write_glb(const ToyModel& toy, std::vector<unsigned char>& bytes, std::string& error);

}  // namespace modelgen
