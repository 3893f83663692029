#include "modelgen/contour.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace modelgen {

namespace {

void simplify_range(const Loop& pts, size_t first, size_t last, double tol, std::vector<bool>& keep) {
  if (last <= first + 1) return;
  V2 a = pts[first], b = pts[last % pts.size()];
  double best = -1;
  size_t best_index = first;
  for (size_t i = first + 1; i < last; ++i) {
    V2 ab = b - a;
    double len2 = dot(ab, ab);
    double t = len2 > 0 ? clamp(dot(pts[i] - a, ab) / len2, 0, 1) : 0;
    double d = length(pts[i] - (a + ab * t));
    if (d > best) {
      best = d;
      best_index = i;
    }
  }
  if (best > tol) {
    keep[best_index] = true;
    simplify_range(pts, first, best_index, tol, keep);
    simplify_range(pts, best_index, last, tol, keep);
  }
}

bool segments_cross(V2 a, V2 b, V2 c, V2 d) {
  double d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
  double d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

}  // namespace

V2 zero_on_segment(const Sdf& field, V2 a, V2 b, int steps) {
  // Bisection keeps the point on the segment and converges for any shape of the field.
  V2 lo = a, hi = b;
  bool lo_inside = field(a) < 0;
  for (int i = 0; i < steps; ++i) {
    V2 mid = (lo + hi) * 0.5;
    if ((field(mid) < 0) == lo_inside) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) * 0.5;
}

std::vector<Loop> trace_loops(const Sdf& f, V2 lo, V2 hi, double cell) {
  int nx = static_cast<int>(std::ceil((hi.x - lo.x) / cell)) + 1;
  int ny = static_cast<int>(std::ceil((hi.y - lo.y) / cell)) + 1;
  auto at = [&](int i, int j) { return V2{lo.x + i * cell, lo.y + j * cell}; };
  std::vector<double> value(static_cast<size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) value[static_cast<size_t>(j) * nx + i] = f(at(i, j));
  auto val = [&](int i, int j) { return value[static_cast<size_t>(j) * nx + i]; };
  auto inside = [&](int i, int j) { return val(i, j) < 0; };

  // Crossing points are keyed by grid edge: 2*k for the edge to the right of sample k, 2*k+1
  // for the edge above it.
  std::unordered_map<int64_t, V2> points;
  std::unordered_map<int64_t, int64_t> next;
  auto crossing = [&](int64_t id, int i0, int j0, int i1, int j1) {
    if (!points.count(id)) points[id] = zero_on_segment(f, at(i0, j0), at(i1, j1), 40);
  };

  for (int j = 0; j + 1 < ny; ++j) {
    for (int i = 0; i + 1 < nx; ++i) {
      // Corners counter-clockwise from the bottom left, and the edge after each corner.
      int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
      int64_t k = static_cast<int64_t>(j) * nx + i;
      int64_t edge[4] = {2 * k, 2 * (k + 1) + 1, 2 * (k + nx), 2 * k + 1};
      struct Hit {
        int64_t id;
        bool exit;
      };
      Hit hits[4];
      int count = 0;
      for (int c = 0; c < 4; ++c) {
        int d = (c + 1) % 4;
        bool a = inside(ci[c], cj[c]), b = inside(ci[d], cj[d]);
        if (a == b) continue;
        crossing(edge[c], ci[c], cj[c], ci[d], cj[d]);
        hits[count++] = {edge[c], a};
      }
      if (count == 2) {
        const Hit& x = hits[0].exit ? hits[0] : hits[1];
        const Hit& n = hits[0].exit ? hits[1] : hits[0];
        next[x.id] = n.id;
      } else if (count == 4) {
        bool centre_inside = f(at(i, j) + V2{cell * 0.5, cell * 0.5}) < 0;
        for (int h = 0; h < 4; ++h) {
          if (!hits[h].exit) continue;
          next[hits[h].id] = hits[(h + (centre_inside ? 1 : 3)) % 4].id;
        }
      }
    }
  }

  // Walk the links from the lowest edge id so the loops come out in a stable order.
  std::vector<int64_t> starts;
  starts.reserve(next.size());
  for (const auto& [from, to] : next) starts.push_back(from);
  std::sort(starts.begin(), starts.end());
  std::unordered_map<int64_t, bool> used;
  std::vector<Loop> loops;
  for (int64_t s : starts) {
    if (used[s]) continue;
    Loop loop;
    int64_t e = s;
    while (!used[e]) {
      used[e] = true;
      loop.push_back(points[e]);
      auto it = next.find(e);
      if (it == next.end()) break;
      e = it->second;
    }
    if (loop.size() >= 3) loops.push_back(std::move(loop));
  }
  return loops;
}

Loop simplify_loop(const Loop& loop, double tol) {
  size_t n = loop.size();
  if (n < 8) return loop;
  // Split the loop at its two most distant points (approximately) and simplify both halves.
  size_t far = 0;
  double best = -1;
  for (size_t i = 0; i < n; ++i) {
    double d = length(loop[i] - loop[0]);
    if (d > best) {
      best = d;
      far = i;
    }
  }
  std::vector<bool> keep(n, false);
  keep[0] = keep[far] = true;
  simplify_range(loop, 0, far, tol, keep);
  simplify_range(loop, far, n, tol, keep);
  Loop out;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(loop[i]);
  return out;
}

double signed_area(const Loop& loop) {
  double a = 0;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) a += cross(loop[j], loop[i]);
  return a * 0.5;
}

V2 outward_normal(const Sdf& f, V2 p) {
  const double e = 1e-5;
  V2 g{f(p + V2{e, 0}) - f(p - V2{e, 0}), f(p + V2{0, e}) - f(p - V2{0, e})};
  return normalize(g);
}

Loop inset_loop(const Loop& loop, const std::vector<V2>& normals, double inset) {
  size_t n = loop.size();
  Loop out(n);
  for (size_t i = 0; i < n; ++i) out[i] = loop[i] - normals[i] * inset;
  // A segment that points against its source segment has folded over: pull its two ends
  // together, and repeat until none is left.
  for (int pass = 0; pass < 64; ++pass) {
    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      V2 src = loop[j] - loop[i];
      V2 dst = out[j] - out[i];
      if (dot(src, dst) < -1e-12) {
        V2 mid = (out[i] + out[j]) * 0.5;
        out[i] = out[j] = mid;
        changed = true;
      }
    }
    if (!changed) break;
  }
  // Near a tip the insets of its two sides can still cross each other without any segment
  // running backwards. Such a fold is local: collapse the points between the crossing segments
  // onto the crossing point (keeping one point per input point).
  const size_t window = std::min<size_t>(n / 2, 48);
  for (int pass = 0; pass < 8; ++pass) {
    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
      V2 a = out[i], b = out[(i + 1) % n];
      for (size_t k = 2; k < window; ++k) {
        size_t j = (i + k) % n;
        V2 c = out[j], d = out[(j + 1) % n];
        if (!segments_cross(a, b, c, d)) continue;
        double t = cross(c - a, d - c) / cross(b - a, d - c);
        V2 x = a + (b - a) * t;
        for (size_t m = 1; m <= k; ++m) out[(i + m) % n] = x;
        changed = true;
        break;
      }
    }
    if (!changed) break;
  }
  return out;
}

bool loops_intersect(const std::vector<Loop>& loops) {
  struct Seg {
    V2 a, b;
  };
  std::vector<Seg> segs;
  for (const Loop& l : loops)
    for (size_t i = 0; i < l.size(); ++i) segs.push_back({l[i], l[(i + 1) % l.size()]});
  // Sort by left end so each segment is compared only with those overlapping it in x.
  std::vector<size_t> order(segs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto minx = [&](size_t i) { return std::min(segs[i].a.x, segs[i].b.x); };
  auto maxx = [&](size_t i) { return std::max(segs[i].a.x, segs[i].b.x); };
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return minx(a) < minx(b) || (minx(a) == minx(b) && a < b); });
  for (size_t u = 0; u < order.size(); ++u) {
    size_t i = order[u];
    for (size_t v = u + 1; v < order.size() && minx(order[v]) <= maxx(i); ++v) {
      size_t j = order[v];
      if (segments_cross(segs[i].a, segs[i].b, segs[j].a, segs[j].b)) return true;
    }
  }
  return false;
}

}  // namespace modelgen
