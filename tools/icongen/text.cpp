#include "icongen/text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace icongen {

namespace {

// One line, as the generator sets it: no wrapping, the fallback face for symbols in either weight.
engine::sdl::TextKey key_of(std::string_view utf8, const TextStyle& style) {
  return {.text = std::string(utf8),
          .pixel_size = style.size,
          .bold = style.face == Face::Bold,
          .outline = std::max(style.outline, 0)};
}

bool readable(const std::string& path, std::string& error) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) {
    error = "font file " + path + " cannot be read (" + SDL_GetError() + ")";
    return false;
  }
  SDL_RWclose(file);
  return true;
}

}  // namespace

std::unique_ptr<Fonts> Fonts::open(const FontFiles& files, std::string& error) {
  for (const std::string* path : {&files.bold, &files.regular, &files.symbols})
    if (!readable(*path, error)) {
      error += "; the rounded font comes with Debian's fonts-comfortaa, the symbols with fonts-dejavu-core";
      return nullptr;
    }
  std::unique_ptr<Fonts> fonts(new Fonts());
  fonts->log_.set_echo(false);
  fonts->raster_.set_faces(
      {.regular = files.regular, .bold = files.bold, .fallback = files.symbols, .fallback_bold = files.symbols});
  // Setting a letter and a symbol in each weight here turns a damaged file into an error now
  // rather than blank text later.
  for (Face face : {Face::Bold, Face::Regular}) fonts->raster_.rasterize(key_of("A★", {.face = face}));
  for (const engine::LogLine& line : fonts->log_.all())
    if (line.level == engine::LogLevel::Error) {
      error = line.text;
      return nullptr;
    }
  return fonts;
}

int Fonts::width(std::string_view utf8, const TextStyle& style) {
  std::lock_guard lock(mutex_);
  TextStyle plain = style;
  plain.outline = 0;
  return raster_.width(key_of(utf8, plain));
}

int Fonts::fit(std::string_view utf8, const TextStyle& style, int max_width) {
  std::lock_guard lock(mutex_);
  TextStyle plain = style;
  plain.outline = 0;
  return raster_.fit(key_of(utf8, plain), max_width);
}

Mask Fonts::render(std::string_view utf8, const TextStyle& style) {
  std::lock_guard lock(mutex_);
  std::optional<engine::sdl::TextMask> text = raster_.rasterize(key_of(utf8, style));
  if (!text) return {};
  const std::vector<uint8_t> coverage = text->grown();
  // The raster pads the line box by the outline on every side.
  Mask m(-text->padding, -text->padding, text->size.x, text->size.y);
  for (int y = 0; y < text->size.y; ++y)
    for (int x = 0; x < text->size.x; ++x)
      m.local(x, y) = float(coverage[std::size_t(y) * std::size_t(text->size.x) + std::size_t(x)]) / 255.f;
  return m;
}

Mask centred(const Mask& mask, Vec2 center) {
  PixelRect ink = mask.ink();
  if (ink.empty()) return mask;
  float mid_x = float(ink.x) + float(ink.w) * 0.5f;
  float mid_y = float(ink.y) + float(ink.h) * 0.5f;
  return mask.moved(int(std::lround(center.x - mid_x)), int(std::lround(center.y - mid_y)));
}

}  // namespace icongen
