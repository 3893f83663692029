#include "app/identity.h"

// The folder this build generated, from the build: the one file compiled with that path, so the
// compiler cache serves every other file alike in any clone of the tree.
#ifndef POPTOY_ASSET_DIR
#define POPTOY_ASSET_DIR "assets"
#endif

std::filesystem::path GameAssets() { return engine::Resources::find_root("POPTOY_ASSETS", POPTOY_ASSET_DIR); }
