/*
 * Composites shapes, masks and other canvases onto a grid of premultiplied float pixels. Shapes
 * are turned into per-pixel coverage from their distance to the outline, masks bring their own
 * coverage, and both reach the pixels through blend, which does no bounds check and relies on its
 * callers to clip. Straight-alpha bytes exist only at the borders: from_image multiplies alpha in
 * and to_image divides it out. Pen adds a local frame and builds its shadow from coverage, a blur
 * and a mask fill.
 */
#include "icongen/canvas.h"

#include <algorithm>
#include <cmath>

namespace icongen {

namespace {

// The pixel span [lo, hi) that a box covers, clipped to 0..limit.
void span(float lo, float hi, int limit, int& from, int& to) {
  // Rounds outwards so that partly covered pixels are included. A box wholly off the canvas
  // collapses to an empty span.
  from = std::clamp(int(std::floor(lo)), 0, limit);
  to = std::clamp(int(std::ceil(hi)), 0, limit);
}

// Coverage of a pixel whose centre lies `d` pixels from the outline: a one-pixel box filter
// across the edge, which is exact for straight edges and close for gentle curves.
float coverage_at(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

std::uint8_t to_byte(float v) { return std::uint8_t(std::clamp(int(std::lround(v * 255.f)), 0, 255)); }

}  // namespace

Canvas::Canvas(int width, int height)
    : w_(std::max(width, 0)), h_(std::max(height, 0)), px_(std::size_t(w_) * std::size_t(h_)) {}

Canvas Canvas::from_image(const Image& image) {
  Canvas out(image.width, image.height);
  // A byte count that does not match the stated size gives an empty canvas rather than a read past
  // the end; drawing that canvas changes nothing.
  if (image.rgba.size() != out.px_.size() * 4) return Canvas(0, 0);
  for (std::size_t i = 0; i < out.px_.size(); ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    float a = float(p[3]) / 255.f;
    out.px_[i] = {float(p[0]) / 255.f * a, float(p[1]) / 255.f * a, float(p[2]) / 255.f * a, a};
  }
  return out;
}

void Canvas::blend(int x, int y, Premul src, float coverage) {
  Premul& dst = px_[index(x, y)];
  // Color is already multiplied by alpha, so coverage scales all four channels alike. Opaque red
  // at coverage 0.25 over opaque white gives k = 0.75 and the result (1, 0.75, 0.75) at alpha 1.
  float k = 1.f - src.a * coverage;
  dst.r = src.r * coverage + dst.r * k;
  dst.g = src.g * coverage + dst.g * k;
  dst.b = src.b * coverage + dst.b * k;
  dst.a = src.a * coverage + dst.a * k;
}

void Canvas::fill(const Shape& shape, const Paint& paint, const Transform& frame, float opacity) {
  // The extra pixel makes room for the soft edge, which reaches half a pixel beyond the outline.
  Rect box = frame.apply(shape.bounds()).grown(1.f);
  if (box.empty() || opacity <= 0) return;
  int x0, x1, y0, y1;
  span(box.min.x, box.max.x, w_, x0, x1);
  span(box.min.y, box.max.y, h_, y0, y1);
  float scale = frame.scale();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Vec2 local = frame.invert({float(x) + 0.5f, float(y) + 0.5f});
      // Distances come in local units, so they are scaled to pixels first; otherwise the edge
      // would widen or sharpen with the frame's scale.
      float c = coverage_at(shape.distance(local) * scale);
      if (c <= 0) continue;
      blend(x, y, paint.at(local), c * opacity);
    }
}

void Canvas::fill(const Mask& mask, const Paint& paint, const Transform& paint_frame, float opacity) {
  if (mask.empty() || opacity <= 0) return;
  // The mask carries its own position on the canvas, which may be negative; clipping here keeps
  // both the mask lookup and the pixel index in range.
  int x0 = std::max(mask.x(), 0), x1 = std::min(mask.x() + mask.width(), w_);
  int y0 = std::max(mask.y(), 0), y1 = std::min(mask.y() + mask.height(), h_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float c = mask.local(x - mask.x(), y - mask.y());
      if (c <= 0) continue;
      blend(x, y, paint.at(paint_frame.invert({float(x) + 0.5f, float(y) + 0.5f})), c * opacity);
    }
}

void Canvas::erase(const Shape& shape, const Transform& frame, float amount) {
  Rect box = frame.apply(shape.bounds()).grown(1.f);
  if (box.empty()) return;
  int x0, x1, y0, y1;
  span(box.min.x, box.max.x, w_, x0, x1);
  span(box.min.y, box.max.y, h_, y0, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float c = coverage_at(shape.distance(frame.invert({float(x) + 0.5f, float(y) + 0.5f})) * frame.scale());
      if (c <= 0) continue;
      Premul& dst = px_[index(x, y)];
      float keep = 1.f - c * amount;
      // Scaling color and alpha together thins the pixel without changing its hue, as
      // premultiplied storage requires.
      dst = {dst.r * keep, dst.g * keep, dst.b * keep, dst.a * keep};
    }
}

void Canvas::erase(const Mask& mask, float amount) {
  int x0 = std::max(mask.x(), 0), x1 = std::min(mask.x() + mask.width(), w_);
  int y0 = std::max(mask.y(), 0), y1 = std::min(mask.y() + mask.height(), h_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float keep = 1.f - mask.local(x - mask.x(), y - mask.y()) * amount;
      Premul& dst = px_[index(x, y)];
      dst = {dst.r * keep, dst.g * keep, dst.b * keep, dst.a * keep};
    }
}

void Canvas::draw(const Canvas& other, int x, int y, float opacity) {
  for (int sy = 0; sy < other.h_; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= h_) continue;
    for (int sx = 0; sx < other.w_; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= w_) continue;
      // The source is premultiplied as well, so opacity can pass straight through as coverage.
      blend(dx, dy, other.pixel(sx, sy), opacity);
    }
  }
}

Mask Canvas::coverage(const Shape& shape, const Transform& frame, int pad) const {
  Rect box = frame.apply(shape.bounds()).grown(1.f);
  if (box.empty()) return {};
  // Unlike fill, this does not clip to the canvas, so a shape partly outside keeps its whole
  // coverage and a blur or move can still bring the outer part into view.
  int x0 = int(std::floor(box.min.x)) - pad, x1 = int(std::ceil(box.max.x)) + pad;
  int y0 = int(std::floor(box.min.y)) - pad, y1 = int(std::ceil(box.max.y)) + pad;
  Mask out(x0, y0, x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      out.local(x - x0, y - y0) =
          coverage_at(shape.distance(frame.invert({float(x) + 0.5f, float(y) + 0.5f})) * frame.scale());
  return out;
}

namespace {

// For each destination index along one axis, the source indices and weights of the area it
// covers. Weights of each destination sum to 1.
struct Tap {
  int first;
  std::vector<float> weights;
};

std::vector<Tap> area_taps(int src, int dst) {
  std::vector<Tap> taps(std::size_t(std::max(dst, 0)));
  // Destination i covers the source range from i * step to (i + 1) * step. Going from 3 pixels to
  // 2 the step is 1.5, so the first takes pixels 0 and 1 with weights 1 and 0.5, normalised to 2/3
  // and 1/3.
  double step = double(src) / double(dst);
  for (int i = 0; i < dst; ++i) {
    double lo = i * step, hi = (i + 1) * step;
    int first = int(std::floor(lo));
    // Rounding can carry the upper end past the source, so it is capped to keep pixel lookups in
    // range.
    int last = std::min(int(std::ceil(hi)), src);
    Tap& tap = taps[std::size_t(i)];
    tap.first = first;
    double total = 0;
    for (int s = first; s < last; ++s) {
      double w = std::min(hi, double(s + 1)) - std::max(lo, double(s));
      tap.weights.push_back(float(w));
      total += w;
    }
    for (float& w : tap.weights) w = float(w / total);
  }
  return taps;
}

}  // namespace

Canvas Canvas::resized(int width, int height) const {
  Canvas out(width, height);
  // Nothing to sample, or nowhere to put it: the result keeps the requested size but no picture is
  // drawn into it.
  if (w_ == 0 || h_ == 0 || width <= 0 || height <= 0) return out;
  std::vector<Tap> xs = area_taps(w_, width);
  std::vector<Tap> ys = area_taps(h_, height);
  // Columns first into an intermediate of the new width, then rows.
  Canvas mid(width, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < width; ++x) {
      const Tap& t = xs[std::size_t(x)];
      Premul sum;
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        Premul p = pixel(t.first + int(k), y);
        float w = t.weights[k];
        sum = {sum.r + p.r * w, sum.g + p.g * w, sum.b + p.b * w, sum.a + p.a * w};
      }
      mid.px_[mid.index(x, y)] = sum;
    }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Tap& t = ys[std::size_t(y)];
      Premul sum;
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        Premul p = mid.pixel(x, t.first + int(k));
        float w = t.weights[k];
        sum = {sum.r + p.r * w, sum.g + p.g * w, sum.b + p.b * w, sum.a + p.a * w};
      }
      out.px_[out.index(x, y)] = sum;
    }
  return out;
}

Image Canvas::to_image() const {
  Image image{w_, h_, std::vector<std::uint8_t>(px_.size() * 4)};
  for (std::size_t i = 0; i < px_.size(); ++i) {
    const Premul& p = px_[i];
    std::uint8_t* out = &image.rgba[i * 4];
    // Testing the rounded byte also skips alphas too faint to store, so the division below never
    // meets zero.
    std::uint8_t a = to_byte(p.a);
    // A clear pixel stores zero color, which keeps the PNG small and the bytes stable.
    if (a == 0) continue;
    float inv = 1.f / p.a;
    out[0] = to_byte(p.r * inv);
    out[1] = to_byte(p.g * inv);
    out[2] = to_byte(p.b * inv);
    out[3] = a;
  }
  return image;
}

void Pen::shadow(const Shape& shape, Vec2 offset, float blur, Color color) const {
  float sigma = to_pixels(blur);
  // Solves r(r + 1) = sigma squared, the variance of three box blurs of radius r. A sigma of 5
  // gives 4.52, which rounds to 5.
  int radius = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 0.25f) - 0.5f)));
  Mask m = canvas_->coverage(shape, frame_).blurred(radius);
  // The offset is scaled as two lengths, not transformed as a point, so turning the pen's frame
  // does not swing the shadow round. It lands on whole pixels.
  m = m.moved(int(std::lround(to_pixels(offset.x))), int(std::lround(to_pixels(offset.y))));
  canvas_->fill(m, color);
}

}  // namespace icongen
