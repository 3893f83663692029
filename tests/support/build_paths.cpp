/*
 * Returns the three tree paths that the build supplies as macros.
 */
#include "support/build_paths.h"

std::filesystem::path SourceDir() { return POPTOY_SOURCE_DIR; }
std::filesystem::path BinaryDir() { return POPTOY_BINARY_DIR; }
std::filesystem::path AssetDir() { return POPTOY_ASSET_DIR; }
