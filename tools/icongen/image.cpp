/*
 * Encodes pictures as PNG through the engine's writer and saves byte buffers to disk, with
 * failures reported as an empty result or as text in `error`.
 */
#include "icongen/image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/render/png.h"

namespace icongen {

std::vector<std::uint8_t> encode_png(const Image& image) {
  // The encoder gets a bare pointer, so the buffer must match the dimensions: 2 x 2 pixels need 16
  // bytes.
  if (image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) return {};
  return engine::encode_png(image.rgba.data(), image.width, image.height, 4);
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  std::filesystem::path target(path);
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
      error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
      return false;
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first in the expression so that it runs even after a short write; its result
  // counts because buffered bytes may fail only then.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace icongen
