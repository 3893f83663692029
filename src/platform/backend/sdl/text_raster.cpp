/*
 * Turns UTF-8 strings into alpha masks and white textures with SDL_ttf. A request to get() that
 * misses the cache goes through render() to rasterize(), which breaks the text with lines(),
 * splits each line by font face with runs() and stamps the glyph pictures into one mask. Measuring
 * in width() and fit() uses the same lines() and advance() as drawing, so both agree on where
 * lines break. Fonts open on demand in font() and stay open until set_faces() or the destructor.
 * The cache ages by calls to end_frame(), so that belongs once in each frame.
 */
#include "platform/backend/sdl/text_raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/log.h"

namespace engine::sdl {

namespace {

// Compared in end_frame(), which sweeps on every 60th frame: a picture last used in frame 10 is
// due after frame 190 and goes at the sweep in frame 240.
constexpr uint64_t kForgetAfterFrames = 180;

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<std::pair<uint32_t, std::string_view>> code_points(std::string_view s) {
  // The views point into `s`, so the caller's string has to outlive the result.
  std::vector<std::pair<uint32_t, std::string_view>> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    uint32_t cp = 0xFFFD;
    // A sequence cut off by the end of the string counts as malformed too, which keeps the reads
    // of s[i + k] below in range.
    if (len == 0 || i + len > s.size()) {
      len = 1;
    } else {
      // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
      // bytes. For E2 98 85 that gives 0x2, then 0x98, then 0x2605 (★).
      cp = len == 1 ? b : b & (0x7F >> len);
      bool ok = true;
      for (size_t k = 1; k < len; ++k) {
        const auto c = static_cast<uint8_t>(s[i + k]);
        ok = ok && (c & 0xC0) == 0x80;
        cp = (cp << 6) | (c & 0x3F);
      }
      // Only the lead byte is consumed, so decoding resumes at the very next byte, which may start
      // a valid character.
      if (!ok) {
        cp = 0xFFFD;
        len = 1;
      }
    }
    out.push_back({cp, s.substr(i, len)});
    i += len;
  }
  return out;
}

}  // namespace

TextRaster::TextRaster(Log& log) : log_(log) {
  ttf_ready_ = TTF_Init() == 0;  // counted: each TTF_Init pairs with one TTF_Quit
  if (!ttf_ready_) log_.error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
}

TextRaster::~TextRaster() {
  // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
  close_fonts();
  if (ttf_ready_) TTF_Quit();
}

void TextRaster::close_fonts() {
  // The pictures were drawn with the fonts closed here. Pointers that get() handed out earlier
  // dangle from now on.
  cache_.clear();
  for (auto& [key, face] : fonts_) {
    if (face.font) TTF_CloseFont(face.font);
  }
  fonts_.clear();
}

void TextRaster::set_faces(FontFaces faces) {
  close_fonts();
  faces_ = std::move(faces);
  warned_ = false;
}

const std::string& TextRaster::path(int face) const {
  switch (face) {
    case 0: return faces_.regular;
    case 1: return faces_.bold;
    case 2: return faces_.fallback;
    default: return faces_.fallback_bold;
  }
}

TTF_Font* TextRaster::font(int face, int pixel_size, int outline) {
  auto key = std::make_tuple(face, pixel_size, outline);
  // A stored null counts as found: a face that failed to open is not tried again for this key
  // until close_fonts() empties the map.
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.font;
  auto open = [&](int which) -> TTF_Font* {
    const std::string& file = path(which);
    return file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixel_size);
  };
  TTF_Font* f = open(face);
  // Bold steps back to the regular face of its own pair: 1 to 0, 3 to 2.
  if (!f && (face == 1 || face == 3)) f = open(face - 1);
  // A fallback face that was never named is no error; one that was named but does not open is. One
  // message covers all faces until set_faces() resets the flag.
  if (!f && !warned_ && (face < 2 || !path(face).empty())) {
    warned_ = true;
    log_.error(path(face).empty() ? std::string("text: no font face was given")
                                  : "text: cannot open " + path(face) + ": " + TTF_GetError());
  }
  // The outline is state of the font object itself, so each outline width has its own entry in
  // fonts_ and the plain font stays plain.
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  fonts_[key].font = f;
  return f;
}

// The cache owns the result; the pointer holds until end_frame() drops the entry or set_faces()
// clears them all.
const TextImage* TextRaster::get(const TextKey& key) {
  if (!ttf_ready_ || key.text.empty() || key.pixel_size <= 0) return nullptr;
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    auto img = render(key);
    if (!img) return nullptr;
    it = cache_.emplace(key, std::move(img)).first;
  }
  it->second->last_used = frame_;
  return it->second.get();
}

void TextRaster::end_frame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second->last_used + kForgetAfterFrames < frame_) {
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<TextRaster::Run> TextRaster::runs(std::string_view s, int primary_face, int size) {
  std::vector<Run> out;
  TTF_Font* primary = font(primary_face, size, 0);
  // Adding 2 keeps the weight: regular 0 pairs with fallback 2, bold 1 with fallback bold 3.
  TTF_Font* fallback = font(primary_face + 2, size, 0);
  if (!primary) return out;
  for (const auto& [cp, bytes] : code_points(s)) {
    int face = primary_face;
    // Spaces and control characters stay with the main face, and so does a character that both
    // faces lack.
    if (cp > 0x20 && !TTF_GlyphIsProvided32(primary, cp) && fallback && TTF_GlyphIsProvided32(fallback, cp)) {
      face = primary_face + 2;
    }
    if (out.empty() || out.back().face != face) out.push_back({face, {}});
    out.back().text.append(bytes);
  }
  return out;
}

int TextRaster::advance(std::string_view s, int primary_face, int size) {
  int total = 0;
  for (const Run& r : runs(s, primary_face, size)) {
    int w = 0, h = 0;
    if (TTF_Font* f = font(r.face, size, 0); f && TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

// Paragraphs at '\n', broken greedily at spaces to the wrap width.
std::vector<std::string> TextRaster::lines(const TextKey& key, int size) {
  const int face = key.bold ? 1 : 0;
  std::vector<std::string> out;
  size_t start = 0;
  // `<=` lets an empty last paragraph through: "a\n" gives "a" and "". So there is at least one
  // line, which the height in rasterize() relies on.
  while (start <= key.text.size()) {
    size_t nl = key.text.find('\n', start);
    if (nl == std::string::npos) nl = key.text.size();
    const std::string paragraph = key.text.substr(start, nl - start);
    if (key.wrap_width <= 0 || advance(paragraph, face, size) <= key.wrap_width) {
      out.push_back(paragraph);
    } else {
      std::string line;
      size_t p = 0;
      while (p <= paragraph.size()) {
        size_t sp = paragraph.find(' ', p);
        if (sp == std::string::npos) sp = paragraph.size();
        const std::string word = paragraph.substr(p, sp - p);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // An empty line takes its word unmeasured, so a word wider than the wrap width stands
        // alone instead of being split.
        if (!line.empty() && advance(candidate, face, size) > key.wrap_width) {
          out.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        p = sp + 1;
      }
      out.push_back(line);
    }
    start = nl + 1;
  }
  return out;
}

int TextRaster::width(const TextKey& key) {
  if (!ttf_ready_ || key.text.empty() || key.pixel_size <= 0) return 0;
  const int size = std::clamp(key.pixel_size, 1, 512);
  int widest = 0;
  for (const std::string& l : lines(key, size)) widest = std::max(widest, advance(l, key.bold ? 1 : 0, size));
  return widest;
}

int TextRaster::fit(const TextKey& key, int max_width, int min_size) {
  TextKey k = key;
  k.pixel_size = std::max(key.pixel_size, min_size);
  const int w = width(k);
  // A width of 0 means nothing could be measured; leaving here also keeps the division below from
  // dividing by zero.
  if (w <= max_width || w == 0) return k.pixel_size;
  // Width grows almost linearly with size, so one guess lands within a step or two, on either
  // side (glyph advances round to whole pixels).
  const int top = k.pixel_size;
  // If size 40 is 300 wide and 200 is allowed, the guess is 26. `top` is at least min_size, as
  // std::clamp requires.
  k.pixel_size = std::clamp(static_cast<int>(static_cast<float>(top) * max_width / w), min_size, top);
  while (k.pixel_size > min_size && width(k) > max_width) --k.pixel_size;
  // Climbs while the next size still fits, in case the guess was too low. If even min_size is too
  // wide, min_size is still the answer.
  for (TextKey up = k; up.pixel_size < top;) {
    ++up.pixel_size;
    if (width(up) > max_width) break;
    k.pixel_size = up.pixel_size;
  }
  return k.pixel_size;
}

std::vector<uint8_t> TextMask::grown() const {
  std::vector<uint8_t> out = fill;
  for (size_t i = 0; i < outline.size() && i < out.size(); ++i) out[i] = std::max(out[i], outline[i]);
  return out;
}

std::unique_ptr<TextImage> TextRaster::render(const TextKey& key) {
  std::optional<TextMask> mask = rasterize(key);
  if (!mask) return nullptr;
  // White pictures whose alpha is the coverage.
  auto white = [](const std::vector<uint8_t>& alpha) {
    // Colour stays white even where alpha is 0, so blending neighbouring pixels does not darken
    // the edges.
    std::vector<uint8_t> rgba(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    return rgba;
  };
  auto img = std::make_unique<TextImage>();
  img->size = mask->size;
  img->padding = mask->padding;
  img->fill = Texture::from_pixels(mask->size.x, mask->size.y, white(mask->fill));
  if (!mask->outline.empty()) img->outline = Texture::from_pixels(mask->size.x, mask->size.y, white(mask->outline));
  return img;
}

std::optional<TextMask> TextRaster::rasterize(const TextKey& key) {
  if (!ttf_ready_ || key.text.empty() || key.pixel_size <= 0) return std::nullopt;
  const int size = std::clamp(key.pixel_size, 1, 512);
  const int primary_face = key.bold ? 1 : 0;
  TTF_Font* primary = font(primary_face, size, 0);
  if (!primary) return std::nullopt;

  const std::vector<std::string> text_lines = lines(key, size);
  std::vector<int> widths;
  int max_width = 1;
  for (const std::string& l : text_lines) {
    widths.push_back(advance(l, primary_face, size));
    max_width = std::max(max_width, widths.back());
  }
  const int skip = std::max(TTF_FontLineSkip(primary), 1);
  const int ascent = TTF_FontAscent(primary);
  const int pad = std::max(key.outline, 0);
  const int w = max_width + 2 * pad;
  // Lines sit `skip` apart, but the last one needs the full font height: 3 lines with skip 40,
  // height 38 and pad 2 make 80 + 38 + 4 = 122.
  const int h = skip * static_cast<int>(text_lines.size() - 1) + std::max(TTF_FontHeight(primary), 1) + 2 * pad;

  TextMask mask;
  mask.size = glm::ivec2(w, h);
  mask.padding = pad;
  mask.fill.assign(static_cast<size_t>(w) * h, 0);
  if (pad > 0) mask.outline.assign(mask.fill.size(), 0);

  // Keeps the stronger alpha of what is there and a glyph picture placed at (x, y).
  auto stamp = [&](std::vector<uint8_t>& dst, SDL_Surface* surface, int x, int y) {
    SDL_Surface* abgr = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    // stamp() owns the surface it is given and frees it even when the conversion fails.
    SDL_FreeSurface(surface);
    if (!abgr) return;
    SDL_LockSurface(abgr);
    for (int row = 0; row < abgr->h; ++row) {
      const int ty = y + row;
      if (ty < 0 || ty >= h) continue;
      const auto* src = static_cast<const uint8_t*>(abgr->pixels) + static_cast<size_t>(row) * abgr->pitch;
      for (int col = 0; col < abgr->w; ++col) {
        const int tx = x + col;
        if (tx < 0 || tx >= w) continue;
        uint8_t& a = dst[static_cast<size_t>(ty) * w + tx];
        // Pictures of neighbouring runs can overlap; plain copying would let one's empty pixels
        // erase the other's glyphs.
        a = std::max(a, src[col * 4 + 3]);
      }
    }
    SDL_UnlockSurface(abgr);
    SDL_FreeSurface(abgr);
  };

  const SDL_Color white{255, 255, 255, 255};
  for (size_t li = 0; li < text_lines.size(); ++li) {
    int x = pad;
    if (key.align == LineAlign::Center) x += (max_width - widths[li]) / 2;
    if (key.align == LineAlign::Right) x += max_width - widths[li];
    const int baseline = pad + static_cast<int>(li) * skip + ascent;
    for (const Run& r : runs(text_lines[li], primary_face, size)) {
      TTF_Font* f = font(r.face, size, 0);
      if (!f || r.text.empty()) continue;
      int run_advance = 0, rh = 0;
      TTF_SizeUTF8(f, r.text.c_str(), &run_advance, &rh);
      // Each face hangs from the shared baseline by its own ascent. With a baseline at 32 and a
      // fallback ascent of 34, y is -2 and stamp() drops the top two rows.
      const int y = baseline - TTF_FontAscent(f);
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, r.text.c_str(), white)) stamp(mask.fill, s, x, y);
      if (pad > 0) {
        if (TTF_Font* of = font(r.face, size, pad)) {
          if (SDL_Surface* s = TTF_RenderUTF8_Blended(of, r.text.c_str(), white))
            stamp(mask.outline, s, x - pad, y - pad);
        }
      }
      // Steps by the measured advance, as advance() does, so the line ends where its alignment
      // assumed.
      x += run_advance;
    }
  }
  return mask;
}

}  // namespace engine::sdl
