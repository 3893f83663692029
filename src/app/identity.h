// Who the game is, as the engine is told when the game starts: its name, version and identifier
// (the services' AppInfo), the window's title, where its assets are, and the faces its text is
// set in.
#pragma once

#include <filesystem>

#include "platform/backend/sdl/text_raster.h"
#include "platform/render/resources.h"
#include "platform/services/app_info.h"

inline engine::AppInfo GameInfo() {
  return {.product_name = "Poptoy", .version = "1.0", .identifier = "com.wendlemoor.poptoy"};
}

// The game's assets: POPTOY_ASSETS when set, else "assets" beside the binary (an installed game),
// else the folder this build generated.
std::filesystem::path GameAssets();

// Comfortaa's round letters; DejaVu Sans for the characters Comfortaa lacks (★, ♥, ...).
inline engine::sdl::FontFaces GameFonts() {
  return {
      .regular = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
      .bold = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
      .fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      .fallback_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
  };
}
