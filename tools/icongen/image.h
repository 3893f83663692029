// An 8-bit RGBA picture with straight alpha, its PNG encoding, and writing it to a file.
//
//   Image image = canvas.to_image();
//   std::string error;
//   if (!write_file("out/Category/0.png", encode_png(image), error)) report(error);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icongen {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, no padding
};

// PNG bytes, by the engine's writer (platform/render/png.h); empty when encoding fails.
std::vector<std::uint8_t> encode_png(const Image& image);
// The same picture reduced to at most 256 colors with alpha (an indexed PNG with a transparency
// table), lightly dithered: about a third of the size for shaded pictures that are only ever
// seen small. Empty when encoding fails.
std::vector<std::uint8_t> encode_png_indexed(const Image& image);

// Writes bytes to `path`, creating its folders; on failure says why in `error`.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace icongen
