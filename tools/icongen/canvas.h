// The picture being drawn: premultiplied RGBA pixels that shapes and masks are composited onto,
// and the pen that draws on it in a local frame.
//
//   Canvas canvas(512, 512);
//   Pen pen = Pen(canvas).frame({256, 256}, 200);      // local -1..1 spans 400 pixels
//   pen.shadow(Shape::circle({0, 0}, 0.8f), {0, 0.05f}, 0.06f, rgb(0x000000, 0.3f));
//   pen.fill(Shape::circle({0, 0}, 0.8f), Paint::radial({-0.3f, -0.3f}, 1.4f, {{0, kWhite}, {1, rgb(0xFF9EC7)}}));
//   Image image = canvas.to_image();
#pragma once

#include <vector>

#include "icongen/image.h"
#include "icongen/mask.h"
#include "icongen/paint.h"
#include "icongen/shape.h"

namespace icongen {

class Canvas {
 public:
  Canvas(int width, int height);
  // The picture's pixels, premultiplied again.
  static Canvas from_image(const Image& image);

  int width() const { return w_; }
  int height() const { return h_; }
  Premul pixel(int x, int y) const { return px_[index(x, y)]; }

  // Source-over composite of `paint` through the shape's anti-aliased coverage. The shape and
  // the paint are both in the local frame that `frame` places on the pixels.
  void fill(const Shape& shape, const Paint& paint, const Transform& frame = {}, float opacity = 1.f);
  // The same through a mask; the paint is in the frame `paint_frame` places on the pixels.
  void fill(const Mask& mask, const Paint& paint, const Transform& paint_frame = {}, float opacity = 1.f);
  // Removes coverage (destination-out): cut-outs in glyphs that must stay tintable.
  void erase(const Shape& shape, const Transform& frame = {}, float amount = 1.f);
  void erase(const Mask& mask, float amount = 1.f);
  // Composites another canvas with its top-left at (x, y).
  void draw(const Canvas& other, int x, int y, float opacity = 1.f);

  // The shape's coverage as a mask on this canvas's pixel grid, grown by `pad` clear pixels.
  Mask coverage(const Shape& shape, const Transform& frame = {}, int pad = 0) const;

  // Area-averaged resampling to a new size.
  Canvas resized(int width, int height) const;
  Image to_image() const;

 private:
  std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(w_) + std::size_t(x); }
  void blend(int x, int y, Premul src, float coverage);

  int w_;
  int h_;
  std::vector<Premul> px_;
};

// A canvas seen through a local frame. Lengths given to a pen are in its frame's units.
class Pen {
 public:
  explicit Pen(Canvas& canvas, const Transform& frame = {}) : canvas_(&canvas), frame_(frame) {}

  // A pen whose local origin is `center` of this one and whose unit is `scale` of this one's.
  Pen frame(Vec2 center, float scale, float angle = 0.f) const {
    return Pen(*canvas_, frame_.child(center, scale, angle));
  }

  void fill(const Shape& shape, const Paint& paint, float opacity = 1.f) const {
    canvas_->fill(shape, paint, frame_, opacity);
  }
  void fill(const Mask& mask, const Paint& paint, float opacity = 1.f) const {
    canvas_->fill(mask, paint, frame_, opacity);
  }
  void erase(const Shape& shape, float amount = 1.f) const { canvas_->erase(shape, frame_, amount); }
  // A soft drop shadow of the shape, moved by `offset` and blurred over about `blur`.
  void shadow(const Shape& shape, Vec2 offset, float blur, Color color) const;

  Vec2 to_pixels(Vec2 local) const { return frame_.apply(local); }
  float to_pixels(float local_length) const { return local_length * frame_.scale(); }
  Canvas& canvas() const { return *canvas_; }
  const Transform& transform() const { return frame_; }

 private:
  Canvas* canvas_;
  Transform frame_;
};

}  // namespace icongen
