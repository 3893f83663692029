/*
 * Evaluates solid and gradient colors at a point. The factories prepare axis, radius and sorted
 * stops once; at then reduces a point to a position t, and along blends the neighboring stops.
 * Blending uses straight alpha and premultiplies afterwards.
 */
#include "icongen/paint.h"

#include <algorithm>

namespace icongen {

Paint::Paint(Color solid) : solid_(premultiply(solid)) {}

Paint::Paint(Kind kind, Vec2 a, Vec2 b, float radius, std::vector<Stop> stops)
    : kind_(kind), a_(a), radius_(radius > 0 ? radius : 1e-6f), stops_(std::move(stops)) {
  Vec2 d = b - a;
  float len2 = dot(d, d);
  // Dividing by the squared length makes a dot product give t directly: from (0, 0) to (0, 4), a
  // point at y = 1 gets 0.25. Coinciding ends give t = 0 everywhere.
  axis_ = len2 > 0 ? d / len2 : Vec2{0, 0};
  // Out-of-order stops would make `along` skip colors; sorting keeps every stop reachable.
  std::stable_sort(stops_.begin(), stops_.end(), [](const Stop& l, const Stop& r) { return l.at < r.at; });
  // along reads front() and back() unchecked, so a gradient without stops becomes fully
  // transparent.
  if (stops_.empty()) stops_.push_back({0, Color{0, 0, 0, 0}});
}

Paint Paint::linear(Vec2 from, Vec2 to, std::vector<Stop> stops) {
  return Paint(Kind::Linear, from, to, 1, std::move(stops));
}

Paint Paint::radial(Vec2 center, float radius, std::vector<Stop> stops) {
  return Paint(Kind::Radial, center, center, radius, std::move(stops));
}

Premul Paint::along(float t) const {
  if (t <= stops_.front().at) return premultiply(stops_.front().color);
  for (std::size_t i = 1; i < stops_.size(); ++i) {
    const Stop& hi = stops_[i];
    if (t <= hi.at) {
      const Stop& lo = stops_[i - 1];
      float span = hi.at - lo.at;
      return premultiply(mix(lo.color, hi.color, span > 0 ? (t - lo.at) / span : 1.f));
    }
  }
  return premultiply(stops_.back().color);
}

Premul Paint::at(Vec2 p) const {
  switch (kind_) {
    case Kind::Solid: return solid_;
    case Kind::Linear: return along(dot(p - a_, axis_));
    case Kind::Radial: return along(length(p - a_) / radius_);
  }
  return solid_;
}

}  // namespace icongen
