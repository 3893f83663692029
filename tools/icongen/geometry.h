// The 2D vector (glm's), rectangle and similarity-transform types the rasterizer works in.
//
//   Transform frame{{256, 200}, 150};      // local (0, 0) sits at pixel (256, 200), 1 unit = 150 px
//   Vec2 px = frame.apply({0.5f, -1});     // pixel position of a local point
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <glm/vec2.hpp>

namespace icongen {

inline constexpr float kPi = 3.14159265358979f;

// Declare with a value: glm leaves a default-made vector as it finds it.
using Vec2 = glm::vec2;

inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
// The unit vector at an angle in radians; with y pointing down, positive angles turn clockwise.
inline Vec2 direction(float angle) { return {std::cos(angle), std::sin(angle)}; }
inline float radians(float degrees) { return degrees * kPi / 180.f; }

// An axis-aligned box; empty when min exceeds max on either axis.
struct Rect {
  Vec2 min{1, 1};
  Vec2 max{0, 0};

  static Rect around(Vec2 center, Vec2 half) { return {center - half, center + half}; }
  bool empty() const { return min.x > max.x || min.y > max.y; }
  Rect grown(float by) const { return empty() ? *this : Rect{min - Vec2{by, by}, max + Vec2{by, by}}; }
  Rect united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)}, {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
  }
  Rect intersected(const Rect& o) const {
    return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
  }
  // A lower bound of the distance from p to anything inside the box; 0 inside.
  float distance_to(Vec2 p) const {
    float dx = std::max({min.x - p.x, 0.f, p.x - max.x});
    float dy = std::max({min.y - p.y, 0.f, p.y - max.y});
    return std::sqrt(dx * dx + dy * dy);
  }
};

// Pixel-space placement of a local frame: scale, then turn, then move to origin. The scale is
// uniform so that distances measured in the frame stay distances after it.
class Transform {
 public:
  Transform() = default;
  Transform(Vec2 origin, float scale = 1.f, float angle = 0.f)
      : origin_(origin), scale_(scale), cos_(std::cos(angle)), sin_(std::sin(angle)) {}

  Vec2 apply(Vec2 p) const {
    return {origin_.x + scale_ * (cos_ * p.x - sin_ * p.y), origin_.y + scale_ * (sin_ * p.x + cos_ * p.y)};
  }
  Vec2 invert(Vec2 p) const {
    Vec2 d = (p - origin_) / scale_;
    return {cos_ * d.x + sin_ * d.y, -sin_ * d.x + cos_ * d.y};
  }
  float scale() const { return scale_; }
  // The frame whose local origin is `center` of this one, with its unit `scale` of this one's.
  Transform child(Vec2 center, float scale, float angle = 0.f) const {
    Transform t;
    t.origin_ = apply(center);
    t.scale_ = scale_ * scale;
    t.cos_ = cos_ * std::cos(angle) - sin_ * std::sin(angle);
    t.sin_ = sin_ * std::cos(angle) + cos_ * std::sin(angle);
    return t;
  }
  Rect apply(const Rect& r) const {
    if (r.empty()) return r;
    Rect out;
    for (Vec2 corner : {r.min, Vec2{r.max.x, r.min.y}, Vec2{r.min.x, r.max.y}, r.max})
      out = out.united(Rect{apply(corner), apply(corner)});
    return out;
  }

 private:
  Vec2 origin_{0, 0};
  float scale_ = 1.f;
  float cos_ = 1.f;
  float sin_ = 0.f;
};

}  // namespace icongen
