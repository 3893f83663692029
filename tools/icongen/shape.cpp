/*
 * Builds shapes as trees of nodes that each answer a signed distance. The factories make the
 * leaves, and the operators wrap existing nodes in new ones, sharing their children through
 * pointers to const, so combining shapes never alters the originals. A query enters at the root
 * and runs down to the leaves, and each combining node merges or adjusts what its children return.
 * A box is fixed when a node is built, and Union and Difference use it to skip costly children. A
 * null `node_` is the empty shape, which the Shape functions handle first so that no node ever
 * holds a null child.
 */
#include "icongen/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace icongen {

namespace {

constexpr float kFar = std::numeric_limits<float>::max();

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Projects p onto the line through a and b and clamps the result to the segment. With a = (0, 0),
// b = (4, 0) and p = (6, 0), 24 / 16 = 1.5 is clamped to 1 and the distance is 2. When a equals b,
// h stays 0, which avoids dividing by zero and measures to a.
float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a;
  Vec2 ba = b - a;
  float len2 = dot(ba, ba);
  float h = len2 > 0 ? clamp01(dot(pa, ba) / len2) : 0.f;
  return length(pa - ba * h);
}

// Maps p into the frame where `mid` points along +y, folded onto x >= 0.
Vec2 fold_about(Vec2 p, float mid) {
  Vec2 d = direction(mid);
  return {std::fabs(cross(d, p)), dot(p, d)};
}

}  // namespace

// `box` must cover every point where `distance` is negative. Union and Difference skip a child on
// the strength of its box, so one that is too small would make them drop part of the shape.
struct Shape::Node {
  explicit Node(Rect b) : box(b) {}
  virtual ~Node() = default;
  virtual float distance(Vec2 p) const = 0;
  Rect box;
};

namespace {

using Node = Shape::Node;

struct Circle final : Node {
  Circle(Vec2 c, float r) : Node(Rect::around(c, {r, r})), c(c), r(r) {}
  float distance(Vec2 p) const override { return length(p - c) - r; }
  Vec2 c;
  float r;
};

struct Ellipse final : Node {
  Ellipse(Vec2 c, Vec2 r) : Node(Rect::around(c, r)), c(c), r(r) {}
  float distance(Vec2 p) const override {
    Vec2 q = p - c;
    // k0 is 1 on the outline, and dividing by k1 turns the excess into a length. With radii (2, 1)
    // and q = (4, 0), k0 = 2 and k1 = 1 give 2. Only at the centre is k1 zero, hence the separate
    // answer there.
    float k0 = length({q.x / r.x, q.y / r.y});
    float k1 = length({q.x / (r.x * r.x), q.y / (r.y * r.y)});
    if (k1 <= 0) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.f) / k1;
  }
  Vec2 c;
  Vec2 r;
};

struct Box final : Node {
  Box(Vec2 c, Vec2 half, float radius) : Node(Rect::around(c, half)), c(c), half(half), radius(radius) {}
  float distance(Vec2 p) const override {
    // Measures from a box shrunk by `radius`, then takes the radius off again to round the
    // corners. With half = (3, 2), radius 1 and p at (5, 5) from the centre, q = (3, 4) and the
    // answer is 5 - 1 = 4. At the centre q = (-2, -1) and the answer is -2.
    Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
  }
  Vec2 c;
  Vec2 half;
  float radius;
};

struct Capsule final : Node {
  Capsule(Vec2 a, Vec2 b, float r)
      : Node(Rect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}}.grown(r)),
        a(a),
        b(b),
        r(r) {}
  float distance(Vec2 p) const override { return segment_distance(p, a, b) - r; }
  Vec2 a;
  Vec2 b;
  float r;
};

struct Tapered final : Node {
  Tapered(Vec2 a, float ra, Vec2 b, float rb)
      : Node(Rect::around(a, {ra, ra}).united(Rect::around(b, {rb, rb}))), a(a), b(b), ra(ra), rb(rb) {}
  float distance(Vec2 p) const override {
    Vec2 pb = b - a;
    float h = dot(pb, pb);
    // Here one circle contains the other, so they have no common tangents and the root taken below
    // would have nothing positive to work on. The nearer circle decides instead.
    if (h <= (ra - rb) * (ra - rb)) return std::min(length(p - a) - ra, length(p - b) - rb);
    Vec2 pp = p - a;
    // q.x is the distance from the axis and q.y the position along it, both in units of the
    // segment's length, so a lies at y = 0 and b at y = 1. `cr` then tells whether the round end
    // at a, the one at b or the straight side between them is nearest.
    Vec2 q{std::fabs(dot(pp, {pb.y, -pb.x})) / h, dot(pp, pb) / h};
    float k = ra - rb;
    Vec2 c{std::sqrt(h - k * k), k};
    float cr = cross(c, q);
    float m = dot(c, q);
    float n = dot(q, q);
    if (cr < 0) return std::sqrt(h * n) - ra;
    if (cr > c.x) return std::sqrt(h * (n + 1.f - 2.f * q.y)) - rb;
    return m - ra;
  }
  Vec2 a, b;
  float ra, rb;
};

Rect points_box(const std::vector<Vec2>& pts) {
  Rect r;
  for (Vec2 p : pts) r = r.united(Rect{p, p});
  return r;
}

struct Polygon final : Node {
  // The base is initialized before `v`, so `points_box` reads the points before they are moved
  // away.
  explicit Polygon(std::vector<Vec2> pts) : Node(points_box(pts)), v(std::move(pts)) {}
  float distance(Vec2 p) const override {
    std::size_t n = v.size();
    float d = dot(p - v[0], p - v[0]);
    float s = 1.f;
    // j trails i by one, starting at the last vertex so that the closing edge is included. `d`
    // holds the smallest squared distance, leaving a single root for the end, and `s` flips at
    // each edge crossed by a horizontal ray from p. Pairing >= with < counts a vertex level with p
    // once, not twice.
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      Vec2 e = v[j] - v[i];
      Vec2 w = p - v[i];
      float len2 = dot(e, e);
      Vec2 b = w - e * (len2 > 0 ? clamp01(dot(w, e) / len2) : 0.f);
      d = std::min(d, dot(b, b));
      bool c1 = p.y >= v[i].y;
      bool c2 = p.y < v[j].y;
      bool c3 = e.x * w.y > e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  }
  std::vector<Vec2> v;
};

struct Heart final : Node {
  // The lobes are circles of radius 0.354 at x = 0.25 on either side, making the unit heart 1.207
  // wide. Dividing `size` by that gives the scale. It is 1.104 tall, so the 0.5518 in `distance`
  // puts its middle on `c`.
  Heart(Vec2 c, float size)
      : Node(Rect::around(c, {0.61f * size / 1.207f, 0.56f * size / 1.207f})), c(c), s(size / 1.207f) {}
  float distance(Vec2 p) const override {
    // The unit heart has its point at the origin and its lobes near y = 1.1, with y up.
    Vec2 q{std::fabs(p.x - c.x) / s, 0.5518f - (p.y - c.y) / s};
    float d;
    if (q.y + q.x > 1.f) {
      d = length(q - Vec2{0.25f, 0.75f}) - std::sqrt(2.f) / 4.f;
    } else {
      Vec2 top = q - Vec2{0, 1};
      float t = 0.5f * std::max(q.x + q.y, 0.f);
      Vec2 side = q - Vec2{t, t};
      d = std::sqrt(std::min(dot(top, top), dot(side, side))) * (q.x - q.y > 0 ? 1.f : -1.f);
    }
    return d * s;
  }
  Vec2 c;
  float s;
};

struct Arc final : Node {
  Arc(Vec2 c, float r, float mid, float half, float thickness)
      : Node(Rect::around(c, {r + thickness, r + thickness})),
        c(c),
        r(r),
        mid(mid),
        t(thickness * 0.5f),
        sc{std::sin(half), std::cos(half)} {}
  float distance(Vec2 p) const override {
    Vec2 q = fold_about(p - c, mid);
    // `sc` is the direction of the arc's end in the folded frame. Beyond that angle the end point
    // is nearest, which makes the round cap; within it the circle is.
    float d = (sc.y * q.x > sc.x * q.y) ? length(q - sc * r) : std::fabs(length(q) - r);
    return d - t;
  }
  Vec2 c;
  float r, mid, t;
  Vec2 sc;
};

struct Pie final : Node {
  Pie(Vec2 c, float r, float mid, float half)
      : Node(Rect::around(c, {r, r})), c(c), r(r), mid(mid), sc{std::sin(half), std::cos(half)} {}
  float distance(Vec2 p) const override {
    Vec2 q = fold_about(p - c, mid);
    float l = length(q) - r;
    float m = length(q - sc * std::clamp(dot(q, sc), 0.f, r));
    return std::max(l, m * (sc.y * q.x - sc.x * q.y > 0 ? 1.f : -1.f));
  }
  Vec2 c;
  float r, mid;
  Vec2 sc;
};

struct Union final : Node {
  explicit Union(std::vector<std::shared_ptr<const Node>> parts) : Node(Rect{}), parts(std::move(parts)) {
    for (const auto& part : this->parts) box = box.united(part->box);
  }
  float distance(Vec2 p) const override {
    float best = kFar;
    // A part whose box is already farther than the best answer cannot lower it.
    for (const auto& part : parts) {
      float gap = part->box.distance_to(p);
      // The gap > 0 test keeps every part whose box contains p. Once `best` is negative, a gap of
      // 0 would also satisfy gap >= best, though that part might reach deeper.
      if (gap > 0 && gap >= best) continue;
      best = std::min(best, part->distance(p));
    }
    return best;
  }
  std::vector<std::shared_ptr<const Node>> parts;
};

struct Intersection final : Node {
  Intersection(std::shared_ptr<const Node> a, std::shared_ptr<const Node> b)
      : Node(a->box.intersected(b->box)), a(std::move(a)), b(std::move(b)) {}
  float distance(Vec2 p) const override { return std::max(a->distance(p), b->distance(p)); }
  std::shared_ptr<const Node> a, b;
};

struct Difference final : Node {
  Difference(std::shared_ptr<const Node> a, std::shared_ptr<const Node> b)
      : Node(a->box), a(std::move(a)), b(std::move(b)) {}
  float distance(Vec2 p) const override {
    float da = a->distance(p);
    // Far from the cut the answer is `da` alone: the cut's box bounds its distance from below.
    float gap = b->box.distance_to(p);
    // With da = -1 and a gap of 2, the cut is at least 2 away, so -b is at most -2 and the maximum
    // stays -1.
    if (gap > 0 && gap >= -da) return da;
    return std::max(da, -b->distance(p));
  }
  std::shared_ptr<const Node> a, b;
};

struct Blend final : Node {
  Blend(std::shared_ptr<const Node> a, std::shared_ptr<const Node> b, float k)
      : Node(a->box.united(b->box)), a(std::move(a)), b(std::move(b)), k(k) {}
  float distance(Vec2 p) const override {
    float da = a->distance(p);
    float db = b->distance(p);
    // h is 1 where both distances agree and 0 once they differ by k or more, so the blend only
    // acts near the seam. With da = db = 0.1 and k = 0.4, the result is 0.1 - 0.1 = 0. k must be
    // positive; `Shape::blend` sends other values to a plain union.
    float h = std::max(k - std::fabs(da - db), 0.f) / k;
    return std::min(da, db) - h * h * k * 0.25f;
  }
  std::shared_ptr<const Node> a, b;
  float k;
};

struct Grown final : Node {
  Grown(std::shared_ptr<const Node> a, float by) : Node(by > 0 ? a->box.grown(by) : a->box), a(std::move(a)), by(by) {}
  float distance(Vec2 p) const override { return a->distance(p) - by; }
  std::shared_ptr<const Node> a;
  float by;
};

struct Outline final : Node {
  Outline(std::shared_ptr<const Node> a, float width)
      : Node(a->box.grown(width * 0.5f)), a(std::move(a)), half(width * 0.5f) {}
  float distance(Vec2 p) const override { return std::fabs(a->distance(p)) - half; }
  std::shared_ptr<const Node> a;
  float half;
};

struct Placed final : Node {
  // Shows the child through `t`: a point p of this shape is the child's t.invert(p).
  Placed(std::shared_ptr<const Node> a, Transform t) : Node(t.apply(a->box)), a(std::move(a)), t(t) {}
  // The child measures in its own units, so its answer is scaled back: at scale 2, a child's 0.5
  // becomes 1.
  float distance(Vec2 p) const override { return a->distance(t.invert(p)) * t.scale(); }
  std::shared_ptr<const Node> a;
  Transform t;
};

}  // namespace

Shape::Shape() = default;
Shape::Shape(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

Shape Shape::circle(Vec2 center, float radius) { return Shape(std::make_shared<Circle>(center, radius)); }

Shape Shape::ellipse(Vec2 center, Vec2 radii) {
  if (radii.x <= 0 || radii.y <= 0) return {};
  return Shape(std::make_shared<Ellipse>(center, radii));
}

Shape Shape::box(Vec2 center, Vec2 half, float corner_radius) {
  // A radius beyond the shorter half side is cut down to it, so half = (3, 1) with radius 5 gets
  // 1. Neither half side may be negative, because std::clamp needs its lower limit not to exceed
  // the upper.
  float r = std::clamp(corner_radius, 0.f, std::min(half.x, half.y));
  return Shape(std::make_shared<Box>(center, half, r));
}

Shape Shape::capsule(Vec2 a, Vec2 b, float radius) { return Shape(std::make_shared<Capsule>(a, b, radius)); }

Shape Shape::tapered(Vec2 a, float radius_a, Vec2 b, float radius_b) {
  return Shape(std::make_shared<Tapered>(a, radius_a, b, radius_b));
}

Shape Shape::polygon(std::vector<Vec2> points) {
  // `regular` and `star` rely on this check too: too few sides or points give the empty shape, and
  // Polygon can count on having a first vertex.
  if (points.size() < 3) return {};
  return Shape(std::make_shared<Polygon>(std::move(points)));
}

Shape Shape::regular(Vec2 center, float radius, int sides, float angle) {
  std::vector<Vec2> pts;
  for (int i = 0; i < sides; ++i) pts.push_back(center + direction(angle + 2 * kPi * float(i) / float(sides)) * radius);
  return polygon(std::move(pts));
}

Shape Shape::star(Vec2 center, float outer, float inner, int points, float angle) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 == 0 ? outer : inner;
    pts.push_back(center + direction(angle + kPi * float(i) / float(points)) * r);
  }
  return polygon(std::move(pts));
}

Shape Shape::heart(Vec2 center, float size) { return Shape(std::make_shared<Heart>(center, size)); }

Shape Shape::arc(Vec2 center, float radius, float mid, float half_span, float thickness) {
  return Shape(std::make_shared<Arc>(center, radius, mid, half_span, thickness));
}

Shape Shape::pie(Vec2 center, float radius, float mid, float half_span) {
  return Shape(std::make_shared<Pie>(center, radius, mid, half_span));
}

Shape Shape::polyline(const std::vector<Vec2>& points, float width) {
  std::vector<Shape> parts;
  for (std::size_t i = 1; i < points.size(); ++i) parts.push_back(capsule(points[i - 1], points[i], width * 0.5f));
  if (points.size() == 1) parts.push_back(circle(points[0], width * 0.5f));
  return unite(parts);
}

Shape Shape::curve(Vec2 a, Vec2 c, Vec2 b, float width, int segments) {
  std::vector<Vec2> pts;
  // Zero or negative `segments` become 1, which draws a straight stroke from a to b.
  int n = std::max(segments, 1);
  for (int i = 0; i <= n; ++i) {
    float t = float(i) / float(n);
    pts.push_back(lerp(lerp(a, c, t), lerp(c, b, t), t));
  }
  return polyline(pts, width);
}

Shape Shape::unite(const std::vector<Shape>& shapes) {
  std::vector<std::shared_ptr<const Node>> parts;
  for (const Shape& s : shapes)
    if (s.node_) parts.push_back(s.node_);
  if (parts.empty()) return {};
  if (parts.size() == 1) return Shape(parts.front());
  return Shape(std::make_shared<Union>(std::move(parts)));
}

Shape Shape::operator|(const Shape& other) const { return unite({*this, other}); }

Shape Shape::operator&(const Shape& other) const {
  if (!node_ || !other.node_) return {};
  return Shape(std::make_shared<Intersection>(node_, other.node_));
}

Shape Shape::operator-(const Shape& other) const {
  if (!node_ || !other.node_) return *this;
  return Shape(std::make_shared<Difference>(node_, other.node_));
}

Shape Shape::blend(const Shape& other, float k) const {
  if (!node_) return other;
  if (!other.node_) return *this;
  if (k <= 0) return *this | other;
  return Shape(std::make_shared<Blend>(node_, other.node_, k));
}

Shape Shape::grown(float by) const {
  if (!node_) return {};
  return Shape(std::make_shared<Grown>(node_, by));
}

Shape Shape::outline(float width) const {
  if (!node_) return {};
  return Shape(std::make_shared<Outline>(node_, width));
}

// Shifts the pivot to the origin, turns there and shifts back, so the pivot itself stays where it
// was.
Shape Shape::turned(float angle, Vec2 pivot) const {
  if (!node_) return {};
  Transform t = Transform(pivot, 1.f, angle).child(-pivot, 1.f);
  return Shape(std::make_shared<Placed>(node_, t));
}

Shape Shape::moved(Vec2 by) const {
  if (!node_) return {};
  return Shape(std::make_shared<Placed>(node_, Transform(by)));
}

Shape Shape::scaled(float by, Vec2 pivot) const {
  if (!node_ || by <= 0) return {};
  return Shape(std::make_shared<Placed>(node_, Transform(pivot, by).child(-pivot, 1.f)));
}

float Shape::distance(Vec2 p) const { return node_ ? node_->distance(p) : kFar; }

Rect Shape::bounds() const { return node_ ? node_->box : Rect{}; }

}  // namespace icongen
