// A small software preview of generated toys, read back from their glTF bytes: a z-buffered
// rasterizer with a key light, a fill light and a soft rim, and a labelled contact sheet.
//
//   Image img;
//   if (render_preview(glb_bytes, {.size = 512, .weight = 1.0}, img, error)) write_png(img, "cat.png", error);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modelgen {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // sRGB, row-major, top row first
};

struct PreviewOptions {
  int size = 512;
  double weight = 0;  // blend weight of every bubble's press, 0 to 1
  bool back = false;  // turned half a turn about the vertical axis
  double tilt = 0.0;  // degrees the toy leans back, to show its depth
};

bool render_preview(const std::vector<unsigned char>& glb, const PreviewOptions& options, Image& out,
                    std::string& error);

// Tiles in rows of `columns`, each with its label underneath.
Image contact_sheet(const std::vector<Image>& tiles, const std::vector<std::string>& labels, int columns);

bool write_png(const Image& image, const std::string& path, std::string& error);

}  // namespace modelgen
