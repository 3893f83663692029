// PNG encoding of 8-bit pixels, for screenshots, shared pictures and the asset generators.
//
//   std::vector<uint8_t> bytes = engine::encode_png(pixels.data(), 540, 960, 4);   // empty on failure
//
// stb_image_write picks each row's filter; its own deflate uses fixed Huffman codes only, which
// cannot make use of the small residuals that soft gradients leave after filtering, so the
// filtered rows are deflated again with zlib's adaptive codes: about 40% smaller, the same
// pixels. Safe to call from several threads.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// `channels` 1 (grey) to 4 (RGBA), rows top to bottom without padding.
std::vector<uint8_t> encode_png(const uint8_t* pixels, int width, int height, int channels);

}  // namespace engine
