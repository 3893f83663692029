/*
 * Makes textures from picture files, encoded bytes or raw RGBA8, and cuts sprites from them. A
 * texture from load() starts as a size and a path, and whatever reads its pixels goes through
 * ensure_pixels(), which takes a prefetch's result or decodes the file on the spot. Mipmaps are
 * built from those pixels and kept until painting or a release drops them. This lazy state changes
 * inside const methods without a lock, so one texture must not be read from two threads at once;
 * the background job works on copies alone.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>

#include <stb_image.h>

#include "platform/core/background.h"
#include "platform/core/log.h"
#include "platform/render/png.h"
#include "platform/render/sprite.h"

namespace engine {

namespace {

uint64_t next_texture_id() {
  // The first id is 1, so 0 never names a texture; the counter is atomic so that textures may be
  // constructed on several threads.
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5, then 128, and out-of-range
// colors are clamped rather than wrapped.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void log_error(Log* log, const std::string& text) {
  if (log) log->error(text);
}

// The file's pixels when it still decodes to the size it had at load(); empty otherwise.
std::vector<uint8_t> read_pixels(const std::filesystem::path& path, int width, int height) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes even for a
  // grey picture.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  std::vector<uint8_t> px;
  // The size was fixed at load(). Pixels of a file replaced since by one of another size would not
  // match width_ and height_, by which get_pixel() indexes.
  if (data && w == width && h == height) px.assign(data, data + static_cast<size_t>(w) * h * 4);
  if (data) stbi_image_free(data);
  return px;
}

}  // namespace

// Each level is made from the one before it, not from level0: 8x2 gives 4x1, 2x1 and 1x1. A 1x1
// picture gives no levels.
std::vector<std::vector<uint8_t>> make_mipmaps(int width, int height, const std::vector<uint8_t>& level0) {
  std::vector<std::vector<uint8_t>> levels;
  const std::vector<uint8_t>* above = &level0;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
    std::vector<uint8_t> below(static_cast<size_t>(nw) * nh * 4);
    const uint8_t* a = above->data();
    for (int y = 0; y < nh; ++y) {
      // The clamp matters once a side is down to 1: a 4x1 level averages its single row with
      // itself.
      const size_t r0 = static_cast<size_t>(std::min(2 * y, h - 1)) * w;
      const size_t r1 = static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w;
      for (int x = 0; x < nw; ++x) {
        const size_t c0 = static_cast<size_t>(std::min(2 * x, w - 1));
        const size_t c1 = static_cast<size_t>(std::min(2 * x + 1, w - 1));
        uint8_t* out = &below[(static_cast<size_t>(y) * nw + x) * 4];
        for (size_t k = 0; k < 4; ++k) {
          const int sum = a[(r0 + c0) * 4 + k] + a[(r0 + c1) * 4 + k] + a[(r1 + c0) * 4 + k] + a[(r1 + c1) * 4 + k];
          // Adding 2 rounds to nearest: 1, 1, 2, 2 sums to 6 and gives 2, where plain division
          // would give 1.
          out[k] = static_cast<uint8_t>((sum + 2) / 4);
        }
      }
    }
    levels.push_back(std::move(below));
    // Must be set again after each push_back, which may move the vectors already in the list.
    above = &levels.back();
    w = nw;
    h = nh;
  }
  return levels;
}

// What a prefetch decodes, beside the frame loop or in its slices (see background.h); a texture
// that needs its pixels first takes them from the job, which then decodes at once if nobody has.
struct Texture::Decoding {
  struct Decoded {
    std::vector<uint8_t> pixels;  // empty when the file did not decode
    std::vector<std::vector<uint8_t>> mipmaps;
  };
  std::shared_ptr<BackgroundJob<Decoded>> job;
};

Texture::Texture(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), id_(next_texture_id()) {}

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& png, Log* log) {
  int w = 0, h = 0, channels = 0;
  std::error_code ec;
  // The error_code overload reports a bad path as "not a file" instead of throwing.
  if (!std::filesystem::is_regular_file(png, ec)) {
    log_error(log, "texture: no such file " + png.string());
    return nullptr;
  }
  if (!stbi_info(png.c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
    log_error(log, "texture: not a readable picture " + png.string() + " (" +
                       (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(w, h);
  // The path is what allows later decoding, prefetching and releasing; decoded_ stays false until
  // the first read.
  tex->path_ = png;
  return tex;
}

std::shared_ptr<Texture> Texture::decode(std::span<const uint8_t> bytes, Log* log) {
  int w = 0, h = 0, channels = 0;
  // The decoder takes its length as an int, so a larger size would not survive the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    log_error(log, "texture: no image data");
    return nullptr;
  }
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    log_error(log, std::string("texture: image data does not decode (") +
                       (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    return nullptr;
  }
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return from_pixels(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::create(int width, int height, TextureFilter filter) {
  auto tex = std::make_shared<Texture>(width, height);
  tex->filter_ = filter;
  // Sized from the members, which the constructor has clamped: a negative width gives an empty
  // buffer, not a huge one.
  tex->pixels_.assign(static_cast<size_t>(tex->width_) * tex->height_ * 4, 0);
  tex->decoded_ = true;
  tex->edited_ = true;
  return tex;
}

std::shared_ptr<Texture> Texture::from_pixels(int width, int height, std::vector<uint8_t> rgba) {
  auto tex = std::make_shared<Texture>(width, height);
  // Keeps the buffer in step with the size: a 2x2 texture given 12 bytes gets a transparent fourth
  // pixel, and surplus bytes are cut.
  rgba.resize(static_cast<size_t>(tex->width_) * tex->height_ * 4, 0);
  tex->pixels_ = std::move(rgba);
  tex->decoded_ = true;
  tex->edited_ = true;
  return tex;
}

void Texture::ensure_pixels() const {
  if (decoded_) return;
  // Set before the outcome is known, so a failed decode counts too: the file is not tried again,
  // nor the error repeated, on each read.
  decoded_ = true;
  std::vector<uint8_t> px;
  if (decoding_) {
    Decoding::Decoded& done = decoding_->job->get();
    // Moved out of the job, which is dropped below, so the pixels are not copied.
    px = std::move(done.pixels);
    if (!px.empty() && !done.mipmaps.empty()) {
      mipmaps_ = std::move(done.mipmaps);
      mipmapped_ = true;
    }
    decoding_.reset();
  } else if (!path_.empty()) {
    px = read_pixels(path_, width_, height_);
  }
  if (px.empty()) {
    std::fprintf(stderr, "[error] texture: %s no longer decodes; drawn transparent\n", path_.c_str());
    px.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  }
  pixels_ = std::move(px);
}

void Texture::prefetch(bool mipmaps) const {
  // Pixels that went to the GPU and were dropped are decoded again only when read: the painter
  // asks each frame for the pictures it draws, and a second copy would stay for nothing.
  if (decoded_ || decoding_ || released_ || path_.empty()) return;
  decoding_ = std::make_shared<Decoding>();
  // The job captures the path and size by value, not the texture, so it does not depend on the
  // texture staying alive.
  decoding_->job = run_in_background<Decoding::Decoded>([path = path_, w = width_, h = height_, mipmaps] {
    Decoding::Decoded d;
    d.pixels = read_pixels(path, w, h);
    if (mipmaps && !d.pixels.empty()) d.mipmaps = make_mipmaps(w, h, d.pixels);
    return d;
  });
}

bool Texture::has_mipmaps() const {
  // Prefetched mipmaps are taken over only in here, so without this call they would go unnoticed.
  // It may therefore decode the file.
  ensure_pixels();
  return mipmapped_;
}

const std::vector<std::vector<uint8_t>>& Texture::mipmaps() const {
  ensure_pixels();
  if (!mipmapped_) {
    mipmaps_ = make_mipmaps(width_, height_, pixels_);
    mipmapped_ = true;
  }
  return mipmaps_;
}

const std::vector<uint8_t>& Texture::pixels() const {
  ensure_pixels();
  return pixels_;
}

std::vector<uint8_t>& Texture::mutable_pixels() {
  ensure_pixels();
  // From here on the file no longer stands for the pixels, so release_pixels() must leave them
  // alone. The old mipmaps go for the same reason; painting through a reference kept from before a
  // mipmaps() call would not drop them.
  edited_ = true;
  std::vector<std::vector<uint8_t>>().swap(mipmaps_);
  mipmapped_ = false;
  return pixels_;
}

glm::vec4 Texture::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
  ensure_pixels();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::set_pixel(int x, int y, const glm::vec4& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Drops the mipmaps on each call; to paint many pixels, take mutable_pixels() once.
  uint8_t* p = &mutable_pixels()[(static_cast<size_t>(y) * width_ + x) * 4];
  for (int i = 0; i < 4; ++i) p[i] = to_byte(color[i]);
}

void Texture::release_pixels() const {
  if (!can_release_pixels()) return;
  // Swapping with an empty vector gives the memory back, which clear() would not. References from
  // pixels() or mipmaps() no longer hold data.
  std::vector<uint8_t>().swap(pixels_);
  std::vector<std::vector<uint8_t>>().swap(mipmaps_);
  decoded_ = mipmapped_ = false;
  // Stays set even after a later read decodes again, which keeps prefetch() off for good.
  released_ = true;
}

std::vector<uint8_t> Texture::encode_png() const {
  std::vector<uint8_t> out;
  if (width_ <= 0 || height_ <= 0) return out;
  ensure_pixels();
  // Qualified because the member of the same name hides the free function.
  return engine::encode_png(pixels_.data(), width_, height_, 4);
}

bool Texture::write_png(const std::filesystem::path& path, Log* log) const {
  const std::vector<uint8_t> bytes = encode_png();
  if (bytes.empty()) {
    log_error(log, "texture: cannot encode a " + std::to_string(width_) + "x" + std::to_string(height_) + " PNG");
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes, so the one check below covers a failed open, write or flush.
  file.close();
  if (!file) {
    log_error(log, "texture: cannot write " + path.string());
    return false;
  }
  return true;
}

std::shared_ptr<Sprite> Sprite::from_texture(std::shared_ptr<Texture> texture, std::string name) {
  if (!texture) return nullptr;
  // The size has to be read before the pointer is moved away in the next statement.
  const glm::vec4 rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  return make(std::move(texture), rect, glm::vec2(0.5f), std::move(name));
}

std::shared_ptr<Sprite> Sprite::make(std::shared_ptr<Texture> texture, glm::vec4 rect, glm::vec2 pivot,
                                     std::string name) {
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  // Taken as given, not checked against the texture's size.
  s->rect = rect;
  s->pivot = pivot;
  s->name = std::move(name);
  return s;
}

}  // namespace engine
