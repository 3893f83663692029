# The faces the game's text is set in: Comfortaa's round letters, and DejaVu Sans for the
# characters Comfortaa lacks (★, ♥, ...), from Debian's fonts-comfortaa and fonts-dejavu-core
# (scripts/setup.sh). Written once here for the game, its tools, the engine's text tests and the
# page (which carries them at the same paths); the code reads them from generated/game_fonts.h.
set(POPTOY_FONT_REGULAR /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf)
set(POPTOY_FONT_BOLD /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
set(POPTOY_FONT_FALLBACK /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(POPTOY_FONT_FALLBACK_BOLD /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

file(CONFIGURE OUTPUT ${POPTOY_GENERATED_DIR}/game_fonts.h CONTENT [[
// The faces the game's text is set in; cmake/fonts.cmake writes this file.
#pragma once

#include "platform/backend/sdl/text_raster.h"

inline engine::sdl::FontFaces GameFonts() {
  return {
      .regular = "@POPTOY_FONT_REGULAR@",
      .bold = "@POPTOY_FONT_BOLD@",
      .fallback = "@POPTOY_FONT_FALLBACK@",
      .fallback_bold = "@POPTOY_FONT_FALLBACK_BOLD@",
  };
}
]] @ONLY)
