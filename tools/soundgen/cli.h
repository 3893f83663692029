// The generator's command line, kept apart from main() so tests can run it in-process.
//
//   soundgen                 write every clip into the default Sounds folder
//   soundgen --out DIR       write them into DIR instead
//   soundgen --list          print each clip's length, peak and loudness; write nothing
//   soundgen --list --out D  both
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace soundgen {

// Returns the process exit code: 0 on success, 1 when a file can't be written, 2 for a command
// line it doesn't understand (with the usage on `err`).
int run(std::span<const std::string_view> args, const std::string& default_out, std::ostream& out, std::ostream& err);

}  // namespace soundgen
