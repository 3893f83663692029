// Synthesizes the game's sounds into the asset folder; see soundgen/cli.h for the options.

#include <iostream>
#include <string_view>
#include <vector>

#include "soundgen/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return soundgen::run(args, POPTOY_ASSET_DIR "/Sounds", std::cout, std::cerr);
}
