/*
 * Gathers the picture lists into one set, draws and encodes them on several threads, writes the
 * PNG bytes to disk and lays out a sheet for checking them by eye. A Picture carries only a path,
 * a size and a draw function; render_pictures turns it into a Rendered at the same index, which
 * write_pictures and contact_sheet then read. One Fonts object is shared by all the drawing
 * threads.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include <stb_image.h>

#include "icongen/motifs.h"
#include "icongen/pictures.h"

namespace icongen {

// The promo list is built first because it alone reports errors; when it comes back empty, no
// partial set is returned.
std::vector<Picture> all_pictures(const std::vector<Game>& games, std::string& error) {
  std::vector<Picture> promo = promo_pictures(games, error);
  if (promo.empty()) return {};
  std::vector<Picture> out = category_pictures();
  std::vector<Picture> praise = praise_pictures();
  std::vector<Picture> ui = ui_pictures();
  std::vector<Picture> title = title_pictures();
  std::vector<Picture> gallery_title = gallery_title_pictures();
  for (const std::vector<Picture>* group : {&promo, &praise, &ui, &title, &gallery_title})
    out.insert(out.end(), group->begin(), group->end());
  return out;
}

std::vector<Rendered> render_pictures(const std::vector<Picture>& pictures, Fonts& fonts, int jobs) {
  std::vector<Rendered> out(pictures.size());
  std::atomic<std::size_t> next{0};
  // Each picture is drawn start to finish by one thread on its own canvas, so the bytes do not
  // depend on which thread drew it or when.
  auto work = [&] {
    // The atomic counter hands each index to one worker, and out already has its full size, so
    // workers fill separate slots without a lock.
    for (std::size_t i = next++; i < pictures.size(); i = next++) {
      const Picture& p = pictures[i];
      Canvas canvas(p.width, p.height);
      p.draw(canvas, fonts);
      out[i].path = p.path;
      out[i].image = canvas.to_image();
      out[i].png = encode_png_indexed(out[i].image);
    }
  };
  int threads = std::clamp(jobs, 1, 64);
  std::vector<std::thread> pool;
  // Counting starts at 1 because the calling thread works too: 4 jobs start 3 threads, and 1 job
  // starts none.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return out;
}

bool write_pictures(const std::vector<Rendered>& rendered, const std::string& folder, std::string& error) {
  for (const Rendered& r : rendered) {
    if (r.png.empty()) {
      error = "encoding " + r.path + " as PNG failed";
      return false;
    }
    if (!write_file(folder + "/" + r.path, r.png, error)) return false;
  }
  return true;
}

namespace {

constexpr int kSheetWidth = 1680;
constexpr int kGap = 16;
constexpr int kLabel = 20;
constexpr int kThumb = 160;
constexpr int kWideThumb = 340;

// The picture as the game will read it back from its PNG (palette and all).
Image shipped(const Rendered& r) {
  Image out;
  int channels = 0;
  stbi_uc* px = stbi_load_from_memory(r.png.data(), int(r.png.size()), &out.width, &out.height, &channels, 4);
  if (!px) return r.image;
  out.rgba.assign(px, px + std::size_t(out.width) * std::size_t(out.height) * 4);
  stbi_image_free(px);
  return out;
}

// Weighs pixels by alpha, so clear areas count for nothing and a fully transparent picture is not
// white. With 100 opaque pixels, 91 light ones pass and 90 do not.
bool mostly_white(const Image& image) {
  double ink = 0, light = 0;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    const double a = image.rgba[i + 3] / 255.0;
    ink += a;
    if (image.rgba[i] > 235 && image.rgba[i + 1] > 235 && image.rgba[i + 2] > 235) light += a;
  }
  return ink > 0 && light > ink * 0.9;
}

std::string group_of(const std::string& path) { return path.substr(0, path.find('/')); }

// Fits the picture in 340 by 160 without enlarging it. A 960 by 380 title is held by its width:
// the scale is about 0.354, giving 340 by 135.
Vec2 thumb_size(const Image& image) {
  float s = std::min({float(kThumb) / float(image.height), float(kWideThumb) / float(image.width), 1.f});
  return {std::round(float(image.width) * s), std::round(float(image.height) * s)};
}

}  // namespace

Image contact_sheet(const std::vector<Rendered>& rendered, Fonts& fonts) {
  // First the layout, to know the height: rows fill left to right and each folder starts a row.
  struct Slot {
    int x, y, w, h;
  };
  std::vector<Slot> slots;
  int x = kGap, y = kGap, row_h = 0;
  std::string group;
  for (const Rendered& r : rendered) {
    Vec2 t = thumb_size(r.image);
    int w = std::max(int(t.x), kThumb * 3 / 4), h = int(t.y);
    // The group variable still names the previous picture's folder here. A new folder gets a
    // double gap of 32 pixels, a plain wrap 16; the first picture never wraps.
    if (!slots.empty() && (group_of(r.path) != group || x + w + kGap > kSheetWidth)) {
      x = kGap;
      y += row_h + kLabel + kGap * (group_of(r.path) != group ? 2 : 1);
      row_h = 0;
    }
    group = group_of(r.path);
    slots.push_back({x, y, int(t.x), h});
    x += w + kGap;
    row_h = std::max(row_h, std::max(h, kThumb));
  }
  // The loop adds a row's height only when the next row starts, so the last row is added here.
  int height = y + row_h + kLabel + kGap;
  Canvas sheet(kSheetWidth, height);
  Pen pen(sheet);
  pen.fill(Shape::box({kSheetWidth * 0.5f, height * 0.5f}, {kSheetWidth * 0.5f, height * 0.5f}), rgb(0xF4F1F8));
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    const Slot& s = slots[i];
    // A checkerboard behind each picture shows where it is transparent; white glyphs (tinted
    // by the game) get a dark one so that they can be seen at all.
    const bool light = mostly_white(rendered[i].image);
    const int cell = 8;
    for (int cy = 0; cy < s.h; cy += cell)
      for (int cx = 0; cx < s.w; cx += cell) {
        Color c = ((cx / cell + cy / cell) % 2) ? rgb(light ? 0x5E5670 : 0xDCD7E3) : rgb(light ? 0x746B88 : 0xFFFFFF);
        float w = float(std::min(cell, s.w - cx)), h = float(std::min(cell, s.h - cy));
        pen.fill(Shape::box({float(s.x + cx) + w * 0.5f, float(s.y + cy) + h * 0.5f}, {w * 0.5f, h * 0.5f}), c);
      }
    Canvas picture = Canvas::from_image(shipped(rendered[i]));
    // Comparing widths is enough, since one scale sets both sides.
    sheet.draw(picture.width() == s.w ? picture : picture.resized(s.w, s.h), s.x, s.y);
    TextStyle style{12, 0, Face::Regular};
    Mask label = fonts.render(rendered[i].path, style);
    sheet.fill(label.moved(s.x, s.y + s.h + 3), rgb(0x5B5366));
  }
  return sheet.to_image();
}

}  // namespace icongen
