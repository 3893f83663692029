// Text pictures through SDL_ttf: a label's string laid out in lines (breaking at spaces to a
// width, and at '\n'), aligned, rendered as a white mask with alpha, plus an optional outline
// mask of the same size. The game names its faces: characters the main face lacks (★, ♥, ...)
// come from the fallback face, since SDL_ttf has no fallback of its own. Results are cached by
// their key and dropped when unused for a while. Tools that want the coverage itself (no
// texture, no cache) call rasterize(), and fit() for the size at which a line fits a width.
//
//   engine::sdl::TextRaster text(world.log());
//   text.set_faces({.regular = "/usr/share/fonts/.../Face-Regular.ttf", ...});
//   const engine::sdl::TextImage* img = text.get({.text = "★ 5", .pixel_size = 32});
//   if (img) draw(img->fill, img->size);
//   text.end_frame();
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/texture.h"

struct _TTF_Font;

namespace engine {
class Log;
}

namespace engine::sdl {

// The font files text is set in. A missing bold face falls back to its regular one; a missing
// fallback face leaves the characters the main face lacks out.
struct FontFaces {
  std::string regular;
  std::string bold;
  std::string fallback;
  std::string fallback_bold;
};

enum class LineAlign { Left, Center, Right };

struct TextKey {
  std::string text;
  int pixel_size = 32;
  bool bold = false;
  // Window pixels a line may take before it breaks at a space; 0 never breaks.
  int wrap_width = 0;
  LineAlign align = LineAlign::Center;
  // Window pixels of outline; 0 makes none.
  int outline = 0;

  auto tie() const { return std::tie(text, pixel_size, bold, wrap_width, align, outline); }
  bool operator<(const TextKey& o) const { return tie() < o.tie(); }
};

struct TextImage {
  std::shared_ptr<Texture> fill;
  std::shared_ptr<Texture> outline;  // null without outline
  glm::ivec2 size{0};                // window pixels, padding for the outline included
  int padding = 0;
  uint64_t last_used = 0;
};

// A text's coverage on the CPU: one alpha byte a pixel, rows top down, laid out as TextImage.
struct TextMask {
  glm::ivec2 size{0};
  int padding = 0;
  std::vector<uint8_t> fill;
  std::vector<uint8_t> outline;  // empty without outline

  // The fill grown outward by the outline: the outline is a stroke along the glyph's edge,
  // hollow inside, so the glyph fills the hollow. The fill alone without outline.
  std::vector<uint8_t> grown() const;
};

class TextRaster {
 public:
  explicit TextRaster(Log& log);
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  // The faces text is set in from now on (before the first text, or dropping what was cached).
  void set_faces(FontFaces faces);
  const FontFaces& faces() const { return faces_; }
  // nullptr for empty text, or when no font could be opened (logged once).
  const TextImage* get(const TextKey& key);
  // The same text's coverage, without a texture and not cached; nothing as get().
  std::optional<TextMask> rasterize(const TextKey& key);
  // Window pixels of the widest line (advances, outline not counted).
  int width(const TextKey& key);
  // The largest pixel size up to key.pixel_size (and at least min_size) at which the widest
  // line fits max_width.
  int fit(const TextKey& key, int max_width, int min_size = 6);
  // Forgets pictures unused for a while.
  void end_frame();
  size_t cached() const { return cache_.size(); }

 private:
  struct Face {
    _TTF_Font* font = nullptr;
  };
  struct Run {
    int face;
    std::string text;
  };
  // The string split into runs of one face each (the main face, or the fallback where it lacks a
  // character), and its advance.
  std::vector<Run> runs(std::string_view s, int primary_face, int size);
  int advance(std::string_view s, int primary_face, int size);
  std::vector<std::string> lines(const TextKey& key, int size);
  _TTF_Font* font(int face, int pixel_size, int outline);
  const std::string& path(int face) const;
  void close_fonts();
  std::unique_ptr<TextImage> render(const TextKey& key);

  Log& log_;
  FontFaces faces_;
  bool ttf_ready_ = false;
  bool warned_ = false;
  uint64_t frame_ = 0;
  std::map<TextKey, std::unique_ptr<TextImage>> cache_;
  // (face, pixel size, outline) -> open font; faces: 0 regular, 1 bold, 2 fallback, 3 fallback bold.
  std::map<std::tuple<int, int, int>, Face> fonts_;
};

}  // namespace engine::sdl
