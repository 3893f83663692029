// Where this build's tree is: its sources, its build folder (the binaries, the screenshots) and
// the generated assets. Only build_paths.cpp is compiled with these paths, so every other test
// file compiles the same in any clone of the tree and the compiler cache serves it.
#pragma once

#include <filesystem>

std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();
std::filesystem::path AssetDir();
