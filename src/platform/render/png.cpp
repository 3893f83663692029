/*
 * Has stb write a complete PNG into a vector, then takes that file apart and compresses its image
 * data again with zlib. repack() copies the other chunks unchanged and in order, and puts one new
 * IDAT chunk where the first old one stood. If a step of it fails, or the new data is not smaller,
 * the caller gets stb's file instead.
 */
#include "platform/render/png.h"

#include <stb_image_write.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// Called by stb with encoded bytes; `context` is the vector given to it by encode_png(). Appending
// makes it work for one call or for several.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// The encoder's settings are globals of the library, set once before the first encode so that
// encodes on several threads only ever read them. Its own deflate is redone by `repack`, so it
// only needs to be quick.
std::once_flag g_encoder_settings;

// PNG stores its integers with the high byte first, whatever the order of the machine.
uint32_t read_u32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The CRC covers the type and the data but not the length, so `start` is taken after the length is
// written.
void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  put_u32(out, uint32_t(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  put_u32(out, uint32_t(crc32(0, out.data() + start, uInt(size + 4))));
}

// The filtered rows deflated again (see png.h). Anything unexpected leaves stb's bytes as they are.
std::vector<uint8_t> repack(const std::vector<uint8_t>& png, int width, int height, int channels) {
  constexpr size_t kSignature = 8;
  // Each row has one filter byte in front: a 2x2 RGBA picture gives 2 * (8 + 1) = 18 bytes. The
  // exact size also serves as the check after inflating.
  std::vector<uint8_t> filtered(size_t(height) * (size_t(width) * size_t(channels) + 1));
  std::vector<uint8_t> deflated;
  std::vector<uint8_t> out(png.begin(), png.begin() + std::ptrdiff_t(std::min(png.size(), kSignature)));
  size_t at = kSignature;
  size_t idat_at = 0;
  std::vector<uint8_t> tail;
  // Length, type and CRC take 12 bytes around the data. This test and the next keep a cut-off
  // chunk from being read past the end.
  while (at + 12 <= png.size()) {
    size_t size = read_u32(&png[at]);
    if (at + 12 + size > png.size()) return png;
    const uint8_t* type = &png[at + 4];
    const uint8_t* data = &png[at + 8];
    if (std::memcmp(type, "IDAT", 4) == 0) {
      // `out` already holds the signature here, so a position of 0 can mean that no IDAT has been
      // seen.
      if (idat_at == 0) idat_at = out.size();
      // One zlib stream may be split over several IDAT chunks, so the parts are joined before
      // inflating.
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
  std::vector<uint8_t> packed(compressBound(uLong(filtered.size())));
  uLongf packed_size = uLongf(packed.size());
  // Only the compression is redone. The filter bytes and filtered rows go in as they came out, so
  // the pixels cannot change.
  if (compress2(packed.data(), &packed_size, filtered.data(), uLong(filtered.size()), 7) != Z_OK) return png;
  if (packed_size >= deflated.size()) return png;
  put_chunk(out, "IDAT", packed.data(), packed_size);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace

std::vector<uint8_t> encode_png(const uint8_t* pixels, int width, int height, int channels) {
  std::vector<uint8_t> out;
  // An empty vector is the failure result, for bad arguments here and for an encode that fails
  // below.
  if (!pixels || width <= 0 || height <= 0 || channels < 1 || channels > 4) return out;
  std::call_once(g_encoder_settings, [] {
    stbi_write_png_compression_level = 1;
    stbi_write_force_png_filter = -1;
  });
  if (!stbi_write_png_to_func(append, &out, width, height, channels, pixels, width * channels)) return {};
  return repack(out, width, height, channels);
}

}  // namespace engine
