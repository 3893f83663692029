// A coverage mask placed on the pixel grid: rendered text, or a shape turned into pixels so
// that it can be blurred into a shadow or merged with others.
//
//   Mask word = fonts.render("Great!", {.size = 120});
//   Mask shadow = word.moved(0, 8).blurred(6);
#pragma once

#include <vector>

namespace icongen {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

class Mask {
 public:
  Mask() = default;
  // A clear mask covering w x h pixels whose top-left pixel is (x, y).
  Mask(int x, int y, int w, int h);

  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ <= 0 || h_ <= 0; }

  // Coverage of a pixel in canvas coordinates; 0 outside the mask.
  float at(int px, int py) const;
  float& local(int lx, int ly) { return a_[std::size_t(ly) * std::size_t(w_) + std::size_t(lx)]; }
  float local(int lx, int ly) const { return a_[std::size_t(ly) * std::size_t(w_) + std::size_t(lx)]; }

  Mask moved(int dx, int dy) const;
  // An approximately Gaussian blur (three box passes of `radius`); the mask grows to hold it.
  Mask blurred(int radius) const;
  // Coverage scaled by `amount`, clamped to 0..1.
  Mask scaled(float amount) const;
  // The smallest pixel box holding every pixel of nonzero coverage.
  PixelRect ink() const;
  float total() const;

  // The pixel-wise maximum of several masks, wherever they lie.
  static Mask united(const std::vector<Mask>& masks);

 private:
  int x_ = 0;
  int y_ = 0;
  int w_ = 0;
  int h_ = 0;
  std::vector<float> a_;
};

}  // namespace icongen
