// Who the game is, as the engine is told when the game starts: its name, version and identifier
// (the services' AppInfo), the window's title, and the faces its text is set in.
#pragma once

#include "platform/backend/sdl/text_raster.h"
#include "platform/services/app_info.h"

inline engine::AppInfo GameInfo() {
  return {.product_name = "Poptoy", .version = "1.0", .identifier = "com.wendlemoor.poptoy"};
}

// Comfortaa's round letters; DejaVu Sans for the characters Comfortaa lacks (★, ♥, ...).
inline engine::sdl::FontFaces GameFonts() {
  return {
      .regular = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
      .bold = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
      .fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      .fallback_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
  };
}
