#include "icongen/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace icongen {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8, turning every malformed or truncated sequence into one replacement mark.
std::u32string decode(std::string_view s) {
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t cp;
    if (b < 0x80) {
      extra = 0, cp = b;
    } else if ((b >> 5) == 0x6) {
      extra = 1, cp = b & 0x1F;
    } else if ((b >> 4) == 0xE) {
      extra = 2, cp = b & 0x0F;
    } else if ((b >> 3) == 0x1E) {
      extra = 3, cp = b & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    bool ok = i + std::size_t(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok || cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += std::size_t(extra) + 1;
  }
  return out;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// The alpha of a rendered surface as a mask with its top-left at (x, y). SDL_ttf hands back
// rows padded to its own pitch, so the surface goes through a known byte order first.
Mask surface_mask(SDL_Surface* surface, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return {};
  Mask m(x, y, rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int ly = 0; ly < rgba->h; ++ly) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::ptrdiff_t(ly) * rgba->pitch;
    for (int lx = 0; lx < rgba->w; ++lx) m.local(lx, ly) = float(row[lx * 4 + 3]) / 255.f;
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return m;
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

struct Fonts::Run {
  std::string text;
  bool symbols = false;
};

Fonts::Fonts(const FontFiles& files) : files_(files) {}

std::unique_ptr<Fonts> Fonts::open(const FontFiles& files, std::string& error) {
  for (const std::string* path : {&files.bold, &files.regular, &files.symbols})
    if (!readable(*path, error)) {
      error += "; the rounded font comes with Debian's fonts-comfortaa, the symbols with fonts-dejavu-core";
      return nullptr;
    }
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<Fonts> fonts(new Fonts(files));
  // Opening each face once here turns a damaged file into an error now rather than blank text later.
  for (Face face : {Face::Bold, Face::Regular})
    for (bool symbols : {false, true})
      if (!fonts->font(face, symbols, 32, 0, &error)) return nullptr;
  return fonts;
}

Fonts::~Fonts() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* Fonts::font(Face face, bool symbols, int size, int outline, std::string* error) {
  if (symbols) face = Face::Bold;
  auto key = std::make_tuple(int(face), symbols, size, outline);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  const std::string& path = symbols ? files_.symbols : face == Face::Bold ? files_.bold : files_.regular;
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) {
    if (error) *error = "font " + path + " cannot be opened: " + TTF_GetError();
    return nullptr;
  }
  TTF_SetFontOutline(f, outline);
  open_[key] = f;
  return f;
}

std::vector<Fonts::Run> Fonts::runs(std::string_view utf8, const TextStyle& style) {
  std::vector<Run> out;
  TTF_Font* primary = font(style.face, false, style.size, 0, nullptr);
  TTF_Font* symbols = font(style.face, true, style.size, 0, nullptr);
  if (!primary) return out;
  for (char32_t cp : decode(utf8)) {
    bool use_symbols = symbols && !TTF_GlyphIsProvided32(primary, cp) && TTF_GlyphIsProvided32(symbols, cp);
    if (out.empty() || out.back().symbols != use_symbols) out.push_back({{}, use_symbols});
    encode(cp, out.back().text);
  }
  return out;
}

int Fonts::width_locked(std::string_view utf8, const TextStyle& style) {
  int total = 0;
  for (const Run& run : runs(utf8, style)) {
    int w = 0;
    if (TTF_Font* f = font(style.face, run.symbols, style.size, 0, nullptr); f && TTF_SizeUTF8(f, run.text.c_str(), &w, nullptr) == 0)
      total += w;
  }
  return total;
}

int Fonts::width(std::string_view utf8, const TextStyle& style) {
  std::lock_guard lock(mutex_);
  return width_locked(utf8, style);
}

int Fonts::fit(std::string_view utf8, const TextStyle& style, int max_width) {
  std::lock_guard lock(mutex_);
  TextStyle s = style;
  s.size = std::max(style.size, 6);
  int w = width_locked(utf8, s);
  if (w <= max_width || w == 0) return s.size;
  // Width grows almost linearly with size, so one guess lands within a step or two.
  s.size = std::clamp(int(std::floor(float(s.size) * float(max_width) / float(w))), 6, s.size);
  while (s.size > 6 && width_locked(utf8, s) > max_width) --s.size;
  return s.size;
}

Mask Fonts::render(std::string_view utf8, const TextStyle& style) {
  std::lock_guard lock(mutex_);
  if (utf8.empty() || style.size <= 0) return {};
  TTF_Font* primary = font(style.face, false, style.size, 0, nullptr);
  if (!primary) return {};
  int baseline = TTF_FontAscent(primary);
  int pen_x = 0;
  std::vector<Mask> pieces;
  const SDL_Color white{255, 255, 255, 255};
  for (const Run& run : runs(utf8, style)) {
    TTF_Font* plain = font(style.face, run.symbols, style.size, 0, nullptr);
    TTF_Font* drawn = font(style.face, run.symbols, style.size, std::max(style.outline, 0), nullptr);
    if (!plain || !drawn) continue;
    int advance = 0;
    TTF_SizeUTF8(plain, run.text.c_str(), &advance, nullptr);
    int outline = std::max(style.outline, 0);
    int top = baseline - TTF_FontAscent(plain);
    // SDL_ttf draws an outline as a stroke along the glyph's edge, hollow inside; the glyph
    // itself fills the hollow, so that an outline is the glyph grown outward.
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(plain, run.text.c_str(), white)) {
      pieces.push_back(surface_mask(surface, pen_x, top));
      SDL_FreeSurface(surface);
    }
    if (outline > 0)
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(drawn, run.text.c_str(), white)) {
        pieces.push_back(surface_mask(surface, pen_x - outline, top - outline));
        SDL_FreeSurface(surface);
      }
    pen_x += advance;
  }
  return Mask::united(pieces);
}

Mask centred(const Mask& mask, Vec2 center) {
  PixelRect ink = mask.ink();
  if (ink.empty()) return mask;
  float mid_x = float(ink.x) + float(ink.w) * 0.5f;
  float mid_y = float(ink.y) + float(ink.h) * 0.5f;
  return mask.moved(int(std::lround(center.x - mid_x)), int(std::lround(center.y - mid_y)));
}

}  // namespace icongen
