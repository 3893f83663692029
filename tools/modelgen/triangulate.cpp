/*
 * Turns an outline with holes into triangles, then fits that mesh to the zero line of a field.
 * triangulate() links the loops into rings of nodes, joins each hole to the outer ring by a
 * doubled bridge edge, clips ears off the single ring that results and flips edges to get better
 * shapes. refine_near() and cut_along() edit a finished mesh in place: the first shortens edges
 * near the line, the second splits triangles on it, so refining first gives the cut shorter pieces
 * to follow. Corner order stays counter-clockwise throughout, because the area tests depend on it.
 */
#include "modelgen/triangulate.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace modelgen {

namespace {

// A corner of a ring, linked by index and not by pointer because the node vector grows while holes
// are bridged. Two nodes can share one point, since a bridge visits both of its ends twice.
struct Node {
  int point;  // index into the point list
  int prev = -1, next = -1;
  bool alive = true;
};

// Twice the signed area, positive when a, b, c turn left. For (0,0), (2,0), (0,1) it is 2 * 1 - 0
// * 0 = 2, and swapping two corners gives -2.
double area2(V2 a, V2 b, V2 c) { return cross(b - a, c - a); }

bool same(V2 a, V2 b) { return a.x == b.x && a.y == b.y; }

// Expects a, b, c counter-clockwise; in a clockwise triangle no inner point passes, which is why
// find_bridge tries both orders.
bool in_triangle(V2 a, V2 b, V2 c, V2 p, bool edges_count) {
  double d1 = area2(a, b, p), d2 = area2(b, c, p), d3 = area2(c, a, p);
  if (edges_count) return d1 >= 0 && d2 >= 0 && d3 >= 0;
  return d1 > 0 && d2 > 0 && d3 > 0;
}

// Ear clipping over one ring of linked nodes that already has its holes bridged in.
class EarClipper {
 public:
  // Bins the nodes into a square grid so that an ear test looks only near its triangle. Needs at
  // least one node. The nodes are held by reference and relinked by run(), which uses up the ring.
  EarClipper(const std::vector<V2>& pts, std::vector<Node>& nodes) : pts_(pts), nodes_(nodes) {
    V2 lo = pts[nodes[0].point], hi = lo;
    for (const Node& n : nodes) {
      V2 p = pts[n.point];
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    lo_ = lo;
    // The small addend keeps the cell size above zero when all points coincide.
    double span = std::max(hi.x - lo.x, hi.y - lo.y) + 1e-9;
    // About one node per cell: 400 nodes give 20 cells a side, and the cap of 128 is reached at
    // 16384 nodes.
    cells_ = std::max(1, std::min(128, static_cast<int>(std::sqrt(static_cast<double>(nodes.size())))));
    cell_ = span / cells_ * 1.0001;
    grid_.assign(static_cast<size_t>(cells_) * cells_, {});
    for (size_t i = 0; i < nodes.size(); ++i) grid_[cell_of(pts[nodes[i].point])].push_back(static_cast<int>(i));
  }

  // Cuts off one ear after another until three corners are left. It appends to out as it goes, so
  // a false return can leave some triangles there. A ring of n nodes gives at most n - 2
  // triangles, fewer when degenerate corners were dropped.
  bool run(int start, std::vector<std::array<int, 3>>& out) {
    int ear = start;
    int remaining = 0;
    for (int i = start;;) {
      ++remaining;
      i = nodes_[i].next;
      if (i == start) break;
    }
    // Marks where the current turn began. Each change to the ring moves it, so giving up takes
    // full turns over an unchanged ring.
    int stop = ear;
    int pass = 0;
    while (remaining > 3) {
      int a = nodes_[ear].prev, c = nodes_[ear].next;
      if (is_ear(a, ear, c, pass == 0)) {
        out.push_back({nodes_[a].point, nodes_[ear].point, nodes_[c].point});
        remove(ear);
        --remaining;
        // Stepping past c spreads the cuts around the ring; going on from c itself would tend to
        // fan thin triangles out of one corner.
        ear = nodes_[c].next;
        stop = ear;
        pass = 0;
        continue;
      }
      ear = c;
      if (ear == stop) {
        // A full turn without an ear: first drop flat and repeated corners, then accept
        // points on edges, and only then give up.
        if (pass == 0 && drop_degenerate(ear, remaining)) {
          stop = ear;
          continue;
        }
        // The looser pass gets one turn of its own, and the first ear it finds puts the clipper
        // back in pass 0.
        if (++pass > 1) return false;
        stop = ear;
      }
    }
    int a = nodes_[ear].prev, c = nodes_[ear].next;
    // The last three corners can lie on one line; they then add no triangle and the run still
    // succeeds.
    if (area2(pts_[nodes_[a].point], pts_[nodes_[ear].point], pts_[nodes_[c].point]) > 0) {
      out.push_back({nodes_[a].point, nodes_[ear].point, nodes_[c].point});
    }
    return true;
  }

 private:
  size_t cell_of(V2 p) const {
    int i = std::clamp(static_cast<int>((p.x - lo_.x) / cell_), 0, cells_ - 1);
    int j = std::clamp(static_cast<int>((p.y - lo_.y) / cell_), 0, cells_ - 1);
    return static_cast<size_t>(j) * cells_ + i;
  }

  // Corner ib is an ear when it turns left and no other live node lies in its triangle. Only the
  // cells under the triangle's bounding box are searched.
  bool is_ear(int ia, int ib, int ic, bool strict) const {
    V2 a = pts_[nodes_[ia].point], b = pts_[nodes_[ib].point], c = pts_[nodes_[ic].point];
    if (area2(a, b, c) <= 0) return false;
    V2 lo{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})};
    V2 hi{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
    int i0 = std::clamp(static_cast<int>((lo.x - lo_.x) / cell_), 0, cells_ - 1);
    int i1 = std::clamp(static_cast<int>((hi.x - lo_.x) / cell_), 0, cells_ - 1);
    int j0 = std::clamp(static_cast<int>((lo.y - lo_.y) / cell_), 0, cells_ - 1);
    int j1 = std::clamp(static_cast<int>((hi.y - lo_.y) / cell_), 0, cells_ - 1);
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        for (int n : grid_[static_cast<size_t>(j) * cells_ + i]) {
          if (!nodes_[n].alive || n == ia || n == ib || n == ic) continue;
          V2 p = pts_[nodes_[n].point];
          // The copies made by a bridge sit exactly on a corner and would otherwise block ears
          // beside the bridge in the strict pass.
          if (same(p, a) || same(p, b) || same(p, c)) continue;
          if (in_triangle(a, b, c, p, strict)) return false;
        }
      }
    }
    return true;
  }

  // The grid entry stays behind; is_ear skips it by the alive flag.
  void remove(int i) {
    Node& n = nodes_[i];
    nodes_[n.prev].next = n.next;
    nodes_[n.next].prev = n.prev;
    n.alive = false;
  }

  // Makes one turn at most and leaves at least three corners. It moves at off a removed node, so
  // the caller goes on from one that is still linked.
  bool drop_degenerate(int& at, int& remaining) {
    bool dropped = false;
    int i = at;
    for (int guard = remaining; guard > 0 && remaining > 3; --guard) {
      int a = nodes_[i].prev, c = nodes_[i].next;
      // For (0,0), (2,0), (1,0) the area is 0 and the dot product 2 * -1 = -2, so the middle
      // corner is a spike and goes. For (0,0), (1,0), (2,0) the dot product is 1 and it stays.
      V2 pa = pts_[nodes_[a].point], pb = pts_[nodes_[i].point], pc = pts_[nodes_[c].point];
      // Only a corner that folds straight back or repeats a point can go without leaving a
      // gap; a flat corner of the outline stays.
      if (same(pa, pb) || same(pb, pc) || (area2(pa, pb, pc) == 0 && dot(pb - pa, pc - pb) < 0)) {
        remove(i);
        --remaining;
        dropped = true;
        i = c;
        at = c;
      } else {
        i = c;
      }
    }
    return dropped;
  }

  const std::vector<V2>& pts_;
  std::vector<Node>& nodes_;
  std::vector<std::vector<int>> grid_;
  V2 lo_;
  double cell_ = 1;
  int cells_ = 1;
};

// The modulo closes the ring: with base 4 and count 3, node 4 gets prev 4 + 2 = 6 and next 5.
int link_ring(std::vector<Node>& nodes, int first_point, int count) {
  int base = static_cast<int>(nodes.size());
  for (int i = 0; i < count; ++i) {
    Node n;
    n.point = first_point + i;
    n.prev = base + (i + count - 1) % count;
    n.next = base + (i + 1) % count;
    nodes.push_back(n);
  }
  return base;
}

// At a convex corner b has to be left of both edges. At a reflex corner either one is enough,
// since the material there spans more than half a turn.
bool locally_inside(const std::vector<V2>& pts, const std::vector<Node>& nodes, int a, V2 b) {
  V2 p = pts[nodes[nodes[a].prev].point], q = pts[nodes[a].point], r = pts[nodes[nodes[a].next].point];
  // Is the direction q->b inside the corner p-q-r (material on the left of each edge)?
  if (area2(p, q, r) >= 0) return area2(q, r, b) >= 0 && area2(p, q, b) >= 0;
  return area2(q, r, b) >= 0 || area2(p, q, b) >= 0;
}

// Finds a node of the ring through `outer` that can see the hole point `m` (leftmost of its
// hole), by casting a ray towards -x.
int find_bridge(const std::vector<V2>& pts, const std::vector<Node>& nodes, int outer, V2 m) {
  double qx = -1e30;
  // Stays -1 when the ray hits no edge, which triangulate() reports as a hole outside the outline.
  int best = -1;
  int i = outer;
  do {
    const Node& n = nodes[i];
    V2 a = pts[n.point], b = pts[nodes[n.next].point];
    // Only edges that run downwards count: with the outline counter-clockwise and the holes
    // clockwise, these have material towards +x, where m lies. The edge (0,4) to (0,0) with m =
    // (3,1) is hit at x = 0. Level edges are left out, as they would divide by zero.
    if (a.y >= m.y && m.y >= b.y && a.y != b.y) {
      double x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x <= m.x && x > qx) {
        qx = x;
        // Here m lies on the ring itself, and a matching end of the edge can serve as the bridge
        // at once.
        if (x == m.x) {
          if (m.y == a.y) return i;
          if (m.y == b.y) return n.next;
        }
        // Taking the end further left makes the triangle of m, hit and end reach from that end's x
        // to m.x, the range scanned below.
        best = a.x < b.x ? i : n.next;
      }
    }
    i = n.next;
  } while (i != outer);
  if (best < 0) return -1;
  // Points inside the triangle between m, the hit and the chosen end could block the view;
  // take the one seen at the smallest angle from the ray instead.
  V2 hit{qx, m.y};
  V2 c = pts[nodes[best].point];
  int pick = best;
  double tan_min = 1e30;
  i = outer;
  do {
    V2 p = pts[nodes[i].point];
    if (m.x >= p.x && p.x >= c.x && !same(m, p)) {
      bool inside = m.y < c.y ? in_triangle(m, c, hit, p, true) || in_triangle(m, hit, c, p, true)
                              : in_triangle(hit, c, m, p, true) || in_triangle(c, hit, m, p, true);
      if (inside) {
        // The slope of the line from m to p against the ray: m = (5,2) and p = (1,3) give 1/4. On
        // equal slopes the point nearer to m wins, as it would hide the other. The floor avoids
        // dividing by zero when p is straight above or below m.
        double t = std::abs(m.y - p.y) / std::max(m.x - p.x, 1e-300);
        if (locally_inside(pts, nodes, i, m) && (t < tan_min || (t == tan_min && p.x > pts[nodes[pick].point].x))) {
          pick = i;
          tan_min = t;
        }
      }
    }
    i = nodes[i].next;
  } while (i != outer);
  return pick;
}

// Merges two rings by doubling both bridge ends: 4 outer and 3 hole nodes become 4 + 3 + 2 = 9,
// enough for 7 triangles. The old nodes stay on the ring, so indices held by the caller remain
// usable.
void split_bridge(std::vector<Node>& nodes, int a, int b) {
  // a on the outer ring, b on the hole: walk a -> b -> around the hole -> b' -> a' -> on.
  int a2 = static_cast<int>(nodes.size());
  nodes.push_back(nodes[a]);
  int b2 = static_cast<int>(nodes.size());
  nodes.push_back(nodes[b]);
  // Read before the links below overwrite them.
  int an = nodes[a].next, bp = nodes[b].prev;
  nodes[a].next = b;
  nodes[b].prev = a;
  nodes[a2].next = an;
  nodes[an].prev = a2;
  nodes[b2].next = a2;
  nodes[a2].prev = b2;
  nodes[bp].next = b2;
  nodes[b2].prev = bp;
}

// Neighbours walk their shared edge in opposite directions, so both must give one key: (7,2) and
// (2,7) each put 2 in the high half and 7 in the low half.
uint64_t edge_key(int a, int b) {
  uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

// Flips interior edges until every pair of neighbours meets the empty-circle rule, which turns
// the long slivers of ear clipping into well-shaped triangles (so colour borders cut cleanly).
void make_delaunay(PlanarMesh& m) {
  auto& pts = m.points;
  auto& tris = m.triangles;
  // Tells whether d is inside the circle through a, b, c, given counter-clockwise. For (0,0),
  // (1,0), (0,1) and d = (0.5,-0.1) the determinant is 0.14, so edge a-b may flip. The threshold
  // keeps four points on one circle from flipping back and forth through rounding.
  auto in_circle = [&](int a, int b, int c, int d) {
    V2 pa = pts[a] - pts[d], pb = pts[b] - pts[d], pc = pts[c] - pts[d];
    double det = (dot(pa, pa)) * cross(pb, pc) - (dot(pb, pb)) * cross(pa, pc) + (dot(pc, pc)) * cross(pa, pb);
    return det > 1e-12;
  };
  // The cap bounds the work; stopping early only leaves some triangles less well shaped.
  for (int pass = 0; pass < 64; ++pass) {
    // Rebuilt each pass, as flips change the owners. A second owner of -1 marks a border edge,
    // which cannot flip.
    std::unordered_map<uint64_t, std::array<int, 2>> owners;
    owners.reserve(tris.size() * 3);
    for (int t = 0; t < static_cast<int>(tris.size()); ++t)
      for (int k = 0; k < 3; ++k) {
        auto [it, fresh] = owners.emplace(edge_key(tris[t][k], tris[t][(k + 1) % 3]), std::array<int, 2>{t, -1});
        if (!fresh) it->second[1] = t;
      }
    // A flip makes the owner table stale for both its triangles, so they sit out the rest of the
    // pass.
    std::vector<bool> touched(tris.size(), false);
    bool changed = false;
    for (int t = 0; t < static_cast<int>(tris.size()); ++t) {
      for (int k = 0; k < 3 && !touched[t]; ++k) {
        int a = tris[t][k], b = tris[t][(k + 1) % 3], c = tris[t][(k + 2) % 3];
        const auto& own = owners[edge_key(a, b)];
        int u = own[0] == t ? own[1] : own[0];
        if (u < 0 || touched[u]) continue;
        int d = -1;
        for (int q = 0; q < 3; ++q)
          if (tris[u][q] != a && tris[u][q] != b) d = tris[u][q];
        if (d < 0 || !in_circle(a, b, c, d)) continue;
        // Quad a, d, b, c; the new diagonal c-d must lie inside it.
        if (area2(pts[a], pts[d], pts[c]) <= 1e-14 || area2(pts[d], pts[b], pts[c]) <= 1e-14) continue;
        tris[t] = {a, d, c};
        tris[u] = {d, b, c};
        touched[t] = touched[u] = true;
        changed = true;
      }
    }
    if (!changed) break;
  }
}

}  // namespace

bool triangulate(const Loop& outer_in, const std::vector<Loop>& holes_in, PlanarMesh& out, std::string& error) {
  out = {};
  if (outer_in.size() < 3) {
    error = "outline has fewer than 3 points";
    return false;
  }
  Loop outer = outer_in;
  // The outline turns counter-clockwise and the holes clockwise, which puts the material on the
  // left of every edge. The bridge search and the ear test both rely on it.
  if (signed_area(outer) < 0) std::reverse(outer.begin(), outer.end());
  std::vector<Node> nodes;
  out.points = outer;
  int start = link_ring(nodes, 0, static_cast<int>(outer.size()));

  struct Hole {
    int first;
    int leftmost;
  };
  std::vector<Hole> holes;
  for (const Loop& h_in : holes_in) {
    // A hole with fewer than 3 points encloses nothing and is left out.
    if (h_in.size() < 3) continue;
    Loop h = h_in;
    if (signed_area(h) > 0) std::reverse(h.begin(), h.end());
    int first_point = static_cast<int>(out.points.size());
    out.points.insert(out.points.end(), h.begin(), h.end());
    int first = link_ring(nodes, first_point, static_cast<int>(h.size()));
    int left = first;
    for (int k = 0; k < static_cast<int>(h.size()); ++k) {
      V2 p = out.points[nodes[first + k].point], q = out.points[nodes[left].point];
      if (p.x < q.x || (p.x == q.x && p.y < q.y)) left = first + k;
    }
    holes.push_back({first, left});
  }
  // Bridge holes from left to right so each bridge sees the holes already joined.
  std::stable_sort(holes.begin(), holes.end(), [&](const Hole& a, const Hole& b) {
    return out.points[nodes[a.leftmost].point].x < out.points[nodes[b.leftmost].point].x;
  });
  for (const Hole& h : holes) {
    V2 m = out.points[nodes[h.leftmost].point];
    int bridge = find_bridge(out.points, nodes, start, m);
    if (bridge < 0) {
      error = "a hole lies outside the outline";
      return false;
    }
    // The start node stays on the joined ring, so the next search covers the outline and the
    // earlier holes alike.
    split_bridge(nodes, bridge, h.leftmost);
  }
  EarClipper clipper(out.points, nodes);
  if (!clipper.run(start, out.triangles)) {
    error = "ear clipping found no ear (the outline or its holes overlap)";
    return false;
  }
  make_delaunay(out);
  return true;
}

// A signed sum, so a clockwise triangle would count against the rest. The two halves of a unit
// square give 0.5 + 0.5 = 1.
double mesh_area(const PlanarMesh& mesh) {
  double a = 0;
  for (const auto& t : mesh.triangles) a += 0.5 * area2(mesh.points[t[0]], mesh.points[t[1]], mesh.points[t[2]]);
  return a;
}

// Halves the longest edge of a triangle together with the neighbour on that edge, and queues the
// pieces for another look. Triangles are retired by flag and never overwritten, so indices in the
// queue and the edge lists hold until the final compaction.
void refine_near(PlanarMesh& mesh, const Sdf& field, double max_edge) {
  auto& pts = mesh.points;
  auto& tris = mesh.triangles;
  std::vector<bool> alive(tris.size(), true);
  std::unordered_map<uint64_t, std::vector<int>> edges;
  auto add = [&](int t) {
    for (int k = 0; k < 3; ++k) edges[edge_key(tris[t][k], tris[t][(k + 1) % 3])].push_back(t);
  };
  auto drop = [&](int t) {
    for (int k = 0; k < 3; ++k) {
      auto& list = edges[edge_key(tris[t][k], tris[t][(k + 1) % 3])];
      list.erase(std::remove(list.begin(), list.end(), t), list.end());
    }
    alive[t] = false;
  };
  for (int t = 0; t < static_cast<int>(tris.size()); ++t) add(t);

  auto needs = [&](int t) {
    V2 a = pts[tris[t][0]], b = pts[tris[t][1]], c = pts[tris[t][2]];
    double longest = std::max({length(b - a), length(c - b), length(a - c)});
    if (longest <= max_edge) return false;
    // The edge middles and the centroid can reveal a line that passes between corners of equal
    // sign.
    V2 probes[7] = {a, b, c, (a + b) * 0.5, (b + c) * 0.5, (c + a) * 0.5, (a + b + c) / 3.0};
    double lo = 1e30, hi = -1e30;
    for (V2 p : probes) {
      double v = field(p);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // A near miss counts too: with a longest edge of 10, a sample within 1.5 of zero is enough.
    return (lo < 0 && hi > 0) || std::min(std::abs(lo), std::abs(hi)) < longest * 0.15;
  };

  std::deque<int> queue;
  for (int t = 0; t < static_cast<int>(tris.size()); ++t) queue.push_back(t);
  // Counts each triangle taken off the queue, retired ones included. Running out leaves some
  // triangles coarse, but no split half done.
  size_t budget = 200000;
  while (!queue.empty() && budget-- > 0) {
    int t = queue.front();
    queue.pop_front();
    if (!alive[t] || !needs(t)) continue;
    // Rotate so the longest edge is the first one (v0 -> v1).
    auto tri = tris[t];
    int best = 0;
    double len = -1;
    for (int k = 0; k < 3; ++k) {
      double l = length(pts[tri[(k + 1) % 3]] - pts[tri[k]]);
      if (l > len) {
        len = l;
        best = k;
      }
    }
    int a = tri[best], b = tri[(best + 1) % 3], c = tri[(best + 2) % 3];
    int m = static_cast<int>(pts.size());
    pts.push_back((pts[a] + pts[b]) * 0.5);
    int other = -1;
    for (int u : edges[edge_key(a, b)])
      if (u != t) other = u;
    drop(t);
    std::vector<std::array<int, 3>> made = {{a, m, c}, {m, b, c}};
    if (other >= 0) {
      // The neighbour runs the shared edge from b to a, so the halves b, m, d and m, a, d keep its
      // winding.
      auto o = tris[other];
      int d = -1;
      for (int k = 0; k < 3; ++k)
        if (o[k] != a && o[k] != b) d = o[k];
      drop(other);
      made.push_back({b, m, d});
      made.push_back({m, a, d});
    }
    for (const auto& nt : made) {
      tris.push_back(nt);
      alive.push_back(true);
      add(static_cast<int>(tris.size()) - 1);
      queue.push_back(static_cast<int>(tris.size()) - 1);
    }
  }
  std::vector<std::array<int, 3>> kept;
  for (size_t t = 0; t < tris.size(); ++t)
    if (alive[t]) kept.push_back(tris[t]);
  tris = std::move(kept);
}

void cut_along(PlanarMesh& mesh, const Sdf& field) {
  auto& pts = mesh.points;
  std::vector<double> value(pts.size());
  // A vertex within 1e-9 counts as on the line and is used as the cut point, which avoids a second
  // point right beside it.
  auto sign_of = [](double v) { return std::abs(v) < 1e-9 ? 0 : (v < 0 ? -1 : 1); };
  for (size_t i = 0; i < pts.size(); ++i) value[i] = field(pts[i]);
  std::unordered_map<uint64_t, int> made;
  // The second triangle on an edge finds the first one's point here. Separate points would leave
  // the two sides unconnected.
  auto crossing = [&](int a, int b) {
    uint64_t key = edge_key(a, b);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    // Always search from the lower index so both triangles of an edge get the same point.
    int lo = std::min(a, b), hi = std::max(a, b);
    int id = static_cast<int>(pts.size());
    pts.push_back(zero_on_segment(field, pts[lo], pts[hi], 48));
    value.push_back(0);
    made[key] = id;
    return id;
  };
  std::vector<std::array<int, 3>> out;
  out.reserve(mesh.triangles.size() * 2);
  for (auto tri : mesh.triangles) {
    int s[3];
    for (int k = 0; k < 3; ++k) s[k] = sign_of(value[tri[k]]);
    bool pos = s[0] > 0 || s[1] > 0 || s[2] > 0, neg = s[0] < 0 || s[1] < 0 || s[2] < 0;
    // A triangle that only touches the line lies on one side and passes whole.
    if (!(pos && neg)) {
      out.push_back(tri);
      continue;
    }
    // Rotate so that vertex 0 is alone: the zero vertex, or the one whose sign no other shares.
    int lone = -1;
    for (int k = 0; k < 3; ++k)
      if (s[k] == 0) lone = k;
    if (lone < 0) {
      for (int k = 0; k < 3; ++k)
        if (s[k] != s[(k + 1) % 3] && s[k] != s[(k + 2) % 3]) lone = k;
    }
    int v0 = tri[lone], v1 = tri[(lone + 1) % 3], v2 = tri[(lone + 2) % 3];
    // A corner on the line needs one cut and gives two triangles. Otherwise the lone corner is cut
    // off and the four-sided rest halved: values -1, 2, 3 leave corner 0 alone and give three.
    if (s[lone] == 0) {
      int p = crossing(v1, v2);
      out.push_back({v0, v1, p});
      out.push_back({v0, p, v2});
    } else {
      int p01 = crossing(v0, v1), p02 = crossing(v0, v2);
      out.push_back({v0, p01, p02});
      out.push_back({p01, v1, v2});
      out.push_back({p01, v2, p02});
    }
  }
  // A crossing very near a corner can make a triangle with almost no area, which is dropped here.
  // The test also covers triangles that were not cut.
  std::vector<std::array<int, 3>> kept;
  kept.reserve(out.size());
  for (const auto& t : out)
    if (area2(pts[t[0]], pts[t[1]], pts[t[2]]) > 1e-14) kept.push_back(t);
  mesh.triangles = std::move(kept);
}

}  // namespace modelgen
