/*
 * Stores coverage as floats in a row-by-row buffer with an offset on the canvas, and derives new
 * masks by moving, blurring, scaling and merging. These operations return a new mask and leave
 * their source as it was; moving changes just the offset, while blurring and merging allocate a
 * larger or shared area.
 */
#include "icongen/mask.h"

#include <algorithm>
#include <climits>

namespace icongen {

// Negative sizes become 0 before the product is taken, since a negative int cast to size_t would
// ask for a huge buffer.
Mask::Mask(int x, int y, int w, int h)
    : x_(x), y_(y), w_(std::max(w, 0)), h_(std::max(h, 0)), a_(std::size_t(w_) * std::size_t(h_), 0.f) {}

float Mask::at(int px, int py) const {
  int lx = px - x_;
  int ly = py - y_;
  if (lx < 0 || ly < 0 || lx >= w_ || ly >= h_) return 0.f;
  return local(lx, ly);
}

Mask Mask::moved(int dx, int dy) const {
  Mask out = *this;
  out.x_ += dx;
  out.y_ += dy;
  return out;
}

namespace {

// One box pass along a line of n values spaced `stride` apart, zero beyond both ends.
void box_pass(float* line, int n, int stride, int radius, std::vector<double>& sums) {
  // sums[i] holds the total of the first i values, so any window costs one subtraction whatever
  // the radius. It also allows writing back into `line`, as the old values are no longer read from
  // there.
  sums.assign(std::size_t(n) + 1, 0.0);
  for (int i = 0; i < n; ++i) sums[std::size_t(i) + 1] = sums[std::size_t(i)] + line[std::ptrdiff_t(i) * stride];
  double width = 2.0 * radius + 1.0;
  for (int i = 0; i < n; ++i) {
    int lo = std::max(i - radius, 0);
    int hi = std::min(i + radius + 1, n);
    // Dividing by the full width even at the ends treats what lies beyond as zero: 0, 1, 0 with
    // radius 1 becomes a third in each place.
    line[std::ptrdiff_t(i) * stride] = float((sums[std::size_t(hi)] - sums[std::size_t(lo)]) / width);
  }
}

}  // namespace

Mask Mask::blurred(int radius) const {
  if (radius <= 0 || empty()) return *this;
  // Each pass spreads coverage by `radius`, so three need this much room on every side: radius 6
  // adds 18 pixels.
  int pad = 3 * radius;
  Mask out(x_ - pad, y_ - pad, w_ + 2 * pad, h_ + 2 * pad);
  for (int ly = 0; ly < h_; ++ly)
    for (int lx = 0; lx < w_; ++lx) out.local(lx + pad, ly + pad) = local(lx, ly);
  std::vector<double> sums;
  for (int pass = 0; pass < 3; ++pass) {
    for (int ly = 0; ly < out.h_; ++ly) box_pass(&out.local(0, ly), out.w_, 1, radius, sums);
    for (int lx = 0; lx < out.w_; ++lx) box_pass(&out.local(lx, 0), out.h_, out.w_, radius, sums);
  }
  return out;
}

Mask Mask::scaled(float amount) const {
  Mask out = *this;
  for (float& v : out.a_) v = std::clamp(v * amount, 0.f, 1.f);
  return out;
}

PixelRect Mask::ink() const {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (int ly = 0; ly < h_; ++ly)
    for (int lx = 0; lx < w_; ++lx)
      if (local(lx, ly) > 0) {
        x0 = std::min(x0, lx);
        x1 = std::max(x1, lx);
        y0 = std::min(y0, ly);
        y1 = std::max(y1, ly);
      }
  // Without any ink the limits keep their starting values, and the subtraction below would
  // overflow.
  if (x0 > x1) return {};
  return {x_ + x0, y_ + y0, x1 - x0 + 1, y1 - y0 + 1};
}

float Mask::total() const {
  double sum = 0;
  for (float v : a_) sum += v;
  return float(sum);
}

Mask Mask::united(const std::vector<Mask>& masks) {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (const Mask& m : masks) {
    if (m.empty()) continue;
    x0 = std::min(x0, m.x_);
    y0 = std::min(y0, m.y_);
    x1 = std::max(x1, m.x_ + m.w_);
    y1 = std::max(y1, m.y_ + m.h_);
  }
  if (x0 >= x1) return {};
  Mask out(x0, y0, x1 - x0, y1 - y0);
  for (const Mask& m : masks) {
    for (int ly = 0; ly < m.h_; ++ly)
      for (int lx = 0; lx < m.w_; ++lx) {
        float& dst = out.local(m.x_ - x0 + lx, m.y_ - y0 + ly);
        // Taking the maximum keeps overlapping masks from adding up to more than full coverage.
        dst = std::max(dst, m.local(lx, ly));
      }
  }
  return out;
}

}  // namespace icongen
