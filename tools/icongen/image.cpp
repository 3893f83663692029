#include "icongen/image.h"

#include <stb_image_write.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace icongen {

namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// The encoder's settings are globals of the library, set once before the first encode so that
// encodes on several threads only ever read them. Its own deflate is redone by `repack`, so it
// only needs to be quick.
std::once_flag g_encoder_settings;

std::uint32_t read_u32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
  put_u32(out, std::uint32_t(size));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  put_u32(out, std::uint32_t(crc32(0, out.data() + start, uInt(size + 4))));
}

// stb_image_write picks good row filters but deflates with fixed Huffman codes only, which
// cannot make use of the small residuals that soft gradients leave after filtering. Deflating
// the same filtered rows again with zlib's adaptive codes makes the pictures about 40% smaller
// and decodes to exactly the same pixels. Anything unexpected leaves stb's bytes as they are.
std::vector<std::uint8_t> repack(const std::vector<std::uint8_t>& png, const Image& image) {
  constexpr std::size_t kSignature = 8;
  std::vector<std::uint8_t> filtered(std::size_t(image.height) * (std::size_t(image.width) * 4 + 1));
  std::vector<std::uint8_t> deflated;
  std::vector<std::uint8_t> out(png.begin(), png.begin() + std::ptrdiff_t(std::min(png.size(), kSignature)));
  std::size_t at = kSignature;
  std::size_t idat_at = 0;
  std::vector<std::uint8_t> tail;
  while (at + 12 <= png.size()) {
    std::size_t size = read_u32(&png[at]);
    if (at + 12 + size > png.size()) return png;
    const std::uint8_t* type = &png[at + 4];
    const std::uint8_t* data = &png[at + 8];
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (idat_at == 0) idat_at = out.size();
      deflated.insert(deflated.end(), data, data + size);
    } else if (idat_at == 0) {
      out.insert(out.end(), &png[at], &png[at] + 12 + size);
    } else {
      tail.insert(tail.end(), &png[at], &png[at] + 12 + size);
    }
    at += 12 + size;
  }
  uLongf raw_size = uLongf(filtered.size());
  if (idat_at == 0 || uncompress(filtered.data(), &raw_size, deflated.data(), uLong(deflated.size())) != Z_OK ||
      raw_size != filtered.size())
    return png;
  std::vector<std::uint8_t> packed(compressBound(uLong(filtered.size())));
  uLongf packed_size = uLongf(packed.size());
  if (compress2(packed.data(), &packed_size, filtered.data(), uLong(filtered.size()), 7) != Z_OK) return png;
  if (packed_size >= deflated.size()) return png;
  put_chunk(out, "IDAT", packed.data(), packed_size);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Image& image) {
  std::vector<std::uint8_t> out;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
    return out;
  std::call_once(g_encoder_settings, [] {
    stbi_write_png_compression_level = 1;
    stbi_write_force_png_filter = -1;
  });
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4)) return {};
  return repack(out, image);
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
  ok = std::fclose(file) == 0 && ok;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace icongen
