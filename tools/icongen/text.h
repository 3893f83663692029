// Text as coverage masks, set by the engine's text raster (platform/backend/sdl/text_raster.h):
// the rounded game font, with DejaVu Sans standing in for the symbols (such as ★ and ♥) the
// rounded font lacks.
//
//   std::string error;
//   auto fonts = Fonts::open(FontFiles{}, error);
//   if (!fonts) return fail(error);
//   Mask title = fonts->render("Plain Case", {.size = fonts->fit("Plain Case", {.size = 48}, 360)});
//   pen.canvas().fill(centred(title, {256, 420}), rgb(0x3A6EA5));
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "game_fonts.h"
#include "icongen/geometry.h"
#include "icongen/mask.h"
#include "platform/backend/sdl/text_raster.h"
#include "platform/core/log.h"

namespace icongen {

// The game's own faces (game_fonts.h), as its text shows them.
struct FontFiles {
  std::string bold = GameFonts().bold;
  std::string regular = GameFonts().regular;
  std::string symbols = GameFonts().fallback_bold;
};

enum class Face { Bold, Regular };

struct TextStyle {
  int size = 32;    // in pixels, as the font's point size at 72 dpi
  int outline = 0;  // grows every glyph outward by this many pixels
  Face face = Face::Bold;
};

// Safe to share between threads: one text renders at a time.
class Fonts {
 public:
  // Nothing when a font file is missing or unreadable; `error` says which and why.
  static std::unique_ptr<Fonts> open(const FontFiles& files, std::string& error);
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The text on one line. The line box of the plain text has its top-left at (0, 0). With an
  // outline every glyph is grown outward by `outline` pixels, filled, so the same text rendered
  // with and without an outline lines up.
  Mask render(std::string_view utf8, const TextStyle& style);
  // The advance width in pixels of the plain text.
  int width(std::string_view utf8, const TextStyle& style);
  // The largest size up to `style.size` (and at least 6) at which the text fits `max_width`.
  int fit(std::string_view utf8, const TextStyle& style, int max_width);

 private:
  Fonts() : raster_(log_) {}

  std::mutex mutex_;
  engine::Log log_;
  engine::sdl::TextRaster raster_;
};

// The mask moved so that the middle of its ink lands on `center`, rounded to whole pixels so
// that glyph edges stay crisp.
Mask centred(const Mask& mask, Vec2 center);

}  // namespace icongen
