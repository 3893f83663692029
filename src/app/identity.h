// Who the game is, as the engine is told when the game starts: its name, version and identifier
// (the services' AppInfo), the window's title and where its assets are. The faces its text is
// set in are the build's (game_fonts.h, from cmake/fonts.cmake).
#pragma once

#include <filesystem>

#include "platform/render/resources.h"
#include "platform/services/app_info.h"

inline engine::AppInfo GameInfo() {
  return {.product_name = "Poptoy", .version = "1.0", .identifier = "com.wendlemoor.poptoy"};
}

// The game's assets: POPTOY_ASSETS when set, else "assets" beside the binary (an installed game),
// else the folder this build generated.
std::filesystem::path GameAssets();
