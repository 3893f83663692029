// A toy's gallery picture: the model staged as the play scene shows it (its own color list on
// every part, the themed category with its own materials), framed so that it fills a square,
// lit by a soft studio rig and drawn by the game's renderer, with a transparent background and
// a soft shadow under it so that it sits on any cell.
//
//   ToyPainter painter(log, {.size = 192});
//   if (!painter.init(error)) return fail(error);          // needs a current GLES 3 context
//   icongen::Image picture;
//   if (!painter.paint(assets / "Prefabs/4/12.glb", 4, picture, error)) report(error);
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "icongen/image.h"

namespace engine {
class GlesRenderer;
class Log;
class Object;
}  // namespace engine

namespace pictures {

struct PictureOptions {
  int size = 192;  // the square picture's side in pixels
  // Drawn this many times larger and averaged down. On a software renderer that is cheaper
  // than multisampling, which shades every sample, and looks the same at this size.
  int supersample = 2;
  int msaa = 0;        // samples per pixel of the renderer's frame
  float fill = 0.86f;  // the share of the picture's half-width the toy may reach from the centre
  // The toy is turned a little towards the viewer's left and tipped back, so that its bubbles
  // read as raised; degrees about x and y.
  glm::vec2 tilt{-14.0f, 16.0f};
};

// Where the camera stands so that every point lands inside the square picture: it looks along
// -z from `position`, and `half_tangent` is the tangent of half the picture's field of view.
struct Framing {
  glm::vec3 position{0.0f};
  bool valid = false;
};
// Fits `points` into [-fill, fill] of the picture in both directions, centred.
Framing frame_points(std::span<const glm::vec3> points, float half_tangent, float fill);

// Straight-alpha pixels from the same view drawn once over black and once over white: the
// difference between the two is how much background shows through. Both are RGBA8, top row
// first, of equal size; the result is premultiplied-free RGBA8.
std::vector<std::uint8_t> alpha_from_backgrounds(std::span<const std::uint8_t> over_black,
                                                 std::span<const std::uint8_t> over_white);

class ToyPainter {
 public:
  ToyPainter(engine::Log& log, PictureOptions options);
  ~ToyPainter();
  ToyPainter(const ToyPainter&) = delete;
  ToyPainter& operator=(const ToyPainter&) = delete;

  // Starts the renderer on the calling thread's current context.
  bool init(std::string& error);
  // The picture of the toy in `glb`, colored as category `category` colors it.
  bool paint(const std::filesystem::path& glb, int category, icongen::Image& out, std::string& error);

 private:
  engine::Log& log_;
  PictureOptions options_;
  std::unique_ptr<engine::GlesRenderer> renderer_;
};

}  // namespace pictures
