// The drive's own commands, registered by its constructor one group per file: time (step, wait,
// time, clock), the preference store (prefs) and input (tap, down, move, up, slide, key,
// screenshot). The scene and object commands live with the drive itself in drive.cpp.
#pragma once

#include <string_view>

namespace engine {

class Drive;
class PrefStore;
class World;

void add_time_commands(Drive& drive, World& world);
void add_prefs_commands(Drive& drive, PrefStore* prefs);
void add_input_commands(Drive& drive);

// The text after the first `skip` words of the line, leading blanks removed.
std::string_view rest_after(std::string_view line, size_t skip);

}  // namespace engine
