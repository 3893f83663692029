// Pictures in memory: RGBA8 pixels that can come from a PNG file (read lazily: the size is known
// at once, the pixels on first use), be created and painted by code, be encoded as PNG, and are
// uploaded to the GPU by the renderer when it first draws them. Nothing here needs a GPU, so the
// headless backend loads and inspects textures the same way.
//
//   auto tex = engine::Texture::load("/assets/Images/0/3.png", &world.log());  // nullptr if unreadable
//   int w = tex->width();
//   auto dots = engine::Texture::create(10, 10, engine::TextureFilter::Point);
//   dots->set_pixel(0, 0, {1, 0, 0, 1});
//   dots->apply();                       // the renderer uploads the new pixels before it next draws
//   dots->write_png("/tmp/dots.png", &world.log());
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Log;

enum class TextureFilter { Linear, Point };

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // A PNG file; only its header is read here. Logs and returns nullptr when the file is missing
  // or not a picture.
  static std::shared_ptr<Texture> load(const std::filesystem::path& png, Log* log);
  // A PNG (or JPEG, BMP, ...) image in memory, decoded at once.
  static std::shared_ptr<Texture> decode(std::span<const uint8_t> bytes, Log* log);
  // A transparent texture of the given size, for code to paint.
  static std::shared_ptr<Texture> create(int width, int height, TextureFilter filter = TextureFilter::Linear);
  // Takes RGBA8 pixels, top row first; their count must be width * height * 4.
  static std::shared_ptr<Texture> from_pixels(int width, int height, std::vector<uint8_t> rgba);

  Texture(int width, int height);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The file it was loaded from, empty for textures made in memory.
  const std::filesystem::path& path() const { return path_; }
  TextureFilter filter() const { return filter_; }
  void set_filter(TextureFilter filter) {
    filter_ = filter;
    ++version_;
  }

  // RGBA8, top row first, width * height * 4 bytes. Decodes the file on the first call (or takes
  // what prefetch() decoded); a file that has become unreadable since load() yields transparent
  // pixels.
  const std::vector<uint8_t>& pixels() const;
  // Starts decoding the file beside the frame loop (a worker thread, or the frame loop's slices
  // where there are none), with the mipmaps when `mipmaps`, so that the first draw finds the
  // pixels ready. Nothing for textures made in memory, already decoded, or whose pixels are on
  // the GPU already (released).
  void prefetch(bool mipmaps) const;
  // The levels below the pixels, halving down to 1x1, each pixel the rounded average of the 2x2
  // above it (an odd last row or column counted twice), as glGenerateMipmap makes them.
  const std::vector<std::vector<uint8_t>>& mipmaps() const;
  // Whether they are made already (a prefetch makes them), so that taking them costs nothing.
  bool has_mipmaps() const;
  // For painting in place; call apply() afterwards.
  std::vector<uint8_t>& mutable_pixels();
  // Pixel (x, y) counted from the top-left; out-of-range reads are transparent, writes ignored.
  glm::vec4 get_pixel(int x, int y) const;
  void set_pixel(int x, int y, const glm::vec4& color);
  // Publishes painted pixels: the renderer uploads them before it next draws the texture.
  void apply() { ++version_; }

  // PNG bytes of the pixels; empty on failure.
  std::vector<uint8_t> encode_png() const;
  bool write_png(const std::filesystem::path& path, Log* log) const;

  // A texture that came from a file may drop its decoded pixels once they are on the GPU; they
  // are decoded again if read.
  bool can_release_pixels() const { return !path_.empty() && !edited_; }
  void release_pixels() const;

  // Identity and change count, for the renderer's GPU cache.
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

 private:
  struct Decoding;
  void ensure_pixels() const;

  int width_;
  int height_;
  std::filesystem::path path_;
  TextureFilter filter_ = TextureFilter::Linear;
  mutable std::vector<uint8_t> pixels_;
  mutable bool decoded_ = false;
  mutable bool released_ = false;               // its pixels went to the GPU and were dropped
  mutable std::shared_ptr<Decoding> decoding_;  // a prefetch under way
  mutable std::vector<std::vector<uint8_t>> mipmaps_;
  mutable bool mipmapped_ = false;
  bool edited_ = false;
  uint64_t id_;
  uint64_t version_ = 1;
};

// The levels below an RGBA8 picture, halving down to 1x1, each pixel the rounded average of the
// 2x2 above it (an odd last row or column counted twice), as glGenerateMipmap makes them.
std::vector<std::vector<uint8_t>> make_mipmaps(int width, int height, const std::vector<uint8_t>& level0);

}  // namespace engine
