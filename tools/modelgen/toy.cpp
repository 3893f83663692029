/*
 * Turns one recipe into a finished toy model: one mesh for each colour part of the base, and one
 * bubble and one ring mesh shared by all the bubbles. build_toy runs the steps in a fixed order
 * because each feeds the next: the silhouette is scaled into a common box, bubbles are placed in
 * it, and the paint bands are laid along the lines of bubbles. The paint borders then become cuts,
 * added to the outline before the faces are triangulated, so that faces and edge strips meet at
 * the same points. Fields are negative inside, and Paint::label decides the colour part for faces,
 * edges and bubbles alike.
 */
#include "modelgen/toy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "modelgen/contour.h"
#include "modelgen/preview.h"
#include "modelgen/shapes.h"
#include "modelgen/triangulate.h"
#include "state/Catalog.h"

namespace modelgen {

// The bubble and ring are stored once but counted for every placement, because that is what
// drawing the whole toy costs.
size_t ToyModel::triangle_count() const {
  size_t n = 0;
  for (const MeshData& m : base_parts) n += m.triangles();
  return n + bubbles.size() * (bubble.triangles() + ring.triangles());
}

namespace {

// ---------------------------------------------------------------------------------------------
// The cross-section of the slab's edge, from where the flat face ends to the side wall; the
// back mirrors it. `normal_out` is along the outline's outward normal, `normal_z` along +z.
struct ProfilePoint {
  // `inset` is measured inwards from the outline, so 0 is the outermost wall. A negative
  // `normal_out` leans towards the toy's middle, as on the inner slope of a raised rim.
  double inset, z, normal_out, normal_z;
};

// What depends on the category: the edge's cross-section and the room that bubbles need. The order
// of `front` is a rule, since the flat face's inset and height are read from its first point.
struct Style {
  bool two_sided = false;
  std::vector<ProfilePoint> front;  // face edge first, side wall last
  double clearance = 0;             // from the outline to where bubble rings may start
  double bubble_to_spacing = 0.39;  // bubble radius over lattice spacing

  double face_inset() const { return front.front().inset; }
  double face_z() const { return front.front().z; }
};

// The slab reaches from z = -0.12 to 0.12 before any raised features or bubbles.
constexpr double kHalfThickness = 0.12;

void add_round(std::vector<ProfilePoint>& p, double radius, double top, int steps) {
  // A quarter round from the flat top (inset = radius) down to the side wall (inset 0).
  for (int s = 0; s <= steps; ++s) {
    // With radius 0.085, top 0.12 and two steps the points (inset, z) are (0.085, 0.12), (0.025,
    // 0.095) and (0, 0.035). The normal turns from straight up to straight out at the same angles.
    double phi = 0.5 * kPi * s / steps;
    p.push_back({radius - radius * std::sin(phi), top - radius + radius * std::cos(phi), std::sin(phi), std::cos(phi)});
  }
}

// Chooses between a bold rim around a sunken plate and a plain rounded slab. Turning over is asked
// separately in both branches, so neither look implies it.
Style style_for(int category) {
  Style s;
  const double T = kHalfThickness;
  if (::Catalog::IsBold(category)) {
    // A raised, rounded bold rim around a thinner plate that holds the bubbles.
    const double rim = 0.085, step = 0.045, plate = 0.05;
    s.two_sided = ::Catalog::TurnsOver(category);
    // The plate ends at inset 0.085 + 0.045 = 0.13 and z = 0.05. From there the profile climbs
    // through (0.1075, 0.085) to the crest at (0.0425, 0.12), then drops to the side wall at z =
    // 0.0775.
    s.front.push_back({rim + step, plate, 0, 1});
    // The slope rises towards the outline, so its normal has to lean inwards, hence the negative
    // first part.
    s.front.push_back({rim + step * 0.5, (T + plate) * 0.5, -0.64, 0.77});
    s.front.push_back({rim * 0.5, T, 0, 1});
    s.front.push_back({0, T - rim * 0.5, 1, 0});
    s.clearance = rim + step + 0.012;
    s.bubble_to_spacing = 0.40;
  } else {
    const double bevel = 0.085;
    s.two_sided = ::Catalog::TurnsOver(category);
    add_round(s.front, bevel, T, 2);
    // The extra 0.012 keeps the ring's outer foot on the flat face, just short of where the
    // rounding begins.
    s.clearance = bevel + 0.012;
    // The ratio leaves a gap between neighbours: with 0.42, two rings of a one-sided toy take 2 *
    // 0.42 * 1.1625 = 0.977 of the spacing. Raising it much would make them touch.
    s.bubble_to_spacing = s.two_sided ? 0.40 : 0.42;
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Scaling the silhouette into the toy's box.

Sdf transformed(const Sdf& f, V2 centre, double k) {
  // A toy point is mapped back into the drawing, and the result is multiplied by k so that it is
  // again a distance in toy units. Without that factor insets and clearances would be wrong by the
  // scale.
  return Sdf([f, centre, k](V2 p) { return f(p / k + centre) * k; });
}

// Centres the silhouette and scales its longer side to 1.96, so it lies within about +-0.98. Later
// steps rely on this: the lattices stop at 1.05, and sampling and tracing stop at 1.1.
bool normalise(Silhouette& s, std::string& error) {
  if (!s.outline) {
    error = "the shape has no outline";
    return false;
  }
  std::vector<Loop> loops = trace_loops(s.outline, {-3, -3}, {3, 3}, 0.02);
  if (loops.empty()) {
    error = "the shape's outline encloses nothing";
    return false;
  }
  V2 lo{1e30, 1e30}, hi{-1e30, -1e30};
  for (const Loop& l : loops)
    for (V2 p : l) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  // Tracing stops at +-3, so an outline that comes this close may have been cut off, and its
  // measured size would then be too small.
  if (lo.x < -2.9 || lo.y < -2.9 || hi.x > 2.9 || hi.y > 2.9) {
    error = "the shape's outline reaches past the drawing area (keep it within +-2.9)";
    return false;
  }
  V2 centre = (lo + hi) * 0.5;
  // A drawing 2.2 wide and 2.8 high gets k = 1.96 / 2.8 = 0.7, so its proportions stay as drawn.
  double k = 1.96 / std::max(hi.x - lo.x, hi.y - lo.y);
  s.outline = transformed(s.outline, centre, k);
  for (Region& r : s.regions) r.area = transformed(r.area, centre, k);
  // Regions, features and bubbles get the same move and scale as the outline, or they would slide
  // off it. A feature's height is left alone and is therefore already in toy units.
  for (Feature& f : s.features) f.area = transformed(f.area, centre, k);
  for (V2& b : s.bubbles) b = (b - centre) * k;
  s.bubble_radius *= k;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Bubble layout.

struct Layout {
  std::vector<V2> centres;
  double spacing = 0;
  double radius = 0;
};

// How far a bubble's ring reaches from its centre (see build_bubble_meshes).
double ring_reach(const Style& st, double radius) {
  // Must agree with the outer radius that build_bubble_meshes gives the ring: radius + g on
  // turning toys, and on the others radius * (1 + 0.13 * 1.25) = 1.1625 * radius.
  return st.two_sided ? std::max(radius * 1.16, radius + 0.018) : radius * 1.1625;
}

// Lists the grid points within +-1.05, a little more than the toy's box. The phases shift the grid
// by a fraction of a column or row. An unknown kind gives an empty list, which ends as a layout
// that holds no bubbles.
std::vector<V2> lattice(const std::string& kind, double s, double phase_x, double phase_y) {
  std::vector<V2> pts;
  if (kind == "hex") {
    // Rows of a hexagonal grid lie s * 0.866 apart; with every other row shifted by half a step,
    // all six neighbours are s away.
    double pitch = s * std::sqrt(3.0) * 0.5;
    for (int j = -12; j <= 12; ++j) {
      double y = (j + phase_y) * pitch;
      if (std::abs(y) > 1.05) continue;
      // In C++ the remainder of a negative odd number is -1, so 2 is added first: j = -3 gives -1,
      // then 1, then 1. Rows below the middle alternate just like those above.
      double shift = ((j % 2) + 2) % 2 ? 0.5 : 0.0;
      for (int i = -14; i <= 14; ++i) {
        double x = (i + shift + phase_x) * s;
        if (std::abs(x) <= 1.05) pts.push_back({x, y});
      }
    }
  } else if (kind == "square" || kind == "diamond") {
    // The diamond is the square grid turned by 45 degrees: rows s/sqrt(2) apart, every other
    // one shifted by half a diagonal, so neighbours stay s apart.
    const double diagonal = s * std::sqrt(2.0);
    for (int j = -20; j <= 20; ++j)
      for (int i = -14; i <= 14; ++i) {
        V2 p{(i + phase_x) * s, (j + phase_y) * s};
        if (kind == "diamond")
          p = {(i + phase_x + (((j % 2) + 2) % 2 ? 0.5 : 0.0)) * diagonal, (j + phase_y) * diagonal * 0.5};
        if (std::abs(p.x) <= 1.05 && std::abs(p.y) <= 1.05) pts.push_back(p);
      }
  }
  return pts;
}

// A field sampled on a grid over the toy's box and read back bilinearly: the layout search
// asks the outline hundreds of thousands of times, and a blended silhouette is slow to evaluate.
class SampledField {
 public:
  // Covering the box takes one sample more than there are cells. A cell of 0.01 means roughly 49
  // thousand evaluations up front, after which a lookup reads four numbers.
  SampledField(const Sdf& f, double cell) : f_(f), cell_(cell), n_(static_cast<int>(std::ceil(2 * kBox / cell)) + 1) {
    values_.resize(static_cast<size_t>(n_) * n_);
    for (int j = 0; j < n_; ++j)
      for (int i = 0; i < n_; ++i) values_[static_cast<size_t>(j) * n_ + i] = f({-kBox + i * cell, -kBox + j * cell});
  }
  double operator()(V2 p) const {
    double u = (p.x + kBox) / cell_, v = (p.y + kBox) / cell_;
    // Outside the grid the original field is asked instead. The upper limits also guarantee that
    // the samples at i + 1 and j + 1 exist.
    if (u < 0 || v < 0 || u >= n_ - 1 || v >= n_ - 1) return f_(p);
    int i = static_cast<int>(u), j = static_cast<int>(v);
    double fu = u - i, fv = v - j;
    auto at = [&](int a, int b) { return values_[static_cast<size_t>(b) * n_ + a]; };
    return mix(mix(at(i, j), at(i + 1, j), fu), mix(at(i, j + 1), at(i + 1, j + 1), fu), fv);
  }

 private:
  static constexpr double kBox = 1.1;
  Sdf f_;
  double cell_;
  int n_;
  std::vector<double> values_;
};

// Finds centres, radius and spacing for exactly r.bubbles bubbles, or fails with a message. A
// fixed layout is checked and taken as it is; for the others, ever smaller patterns are tried
// until the count matches.
bool place_bubbles(const ToyRecipe& r, const Silhouette& s, const Style& st, Layout& out, std::string& error) {
  const SampledField outline(s.outline, 0.01);
  Sdf nearest_feature;
  if (!s.features.empty()) {
    std::vector<Sdf> areas;
    for (const Feature& f : s.features) areas.push_back(f.area);
    nearest_feature = unite(areas);
  }
  // Without features a constant huge distance lets every bubble pass, and the coarse cell of 1.1
  // keeps that table tiny.
  const SampledField feature(nearest_feature ? nearest_feature : Sdf([](V2) { return 1e9; }),
                             nearest_feature ? 0.01 : 1.1);
  // The 0.018 is a visible gap between the ring's outer foot and the nearest eye or mouth.
  auto clear_of_features = [&](V2 c, double reach) { return feature(c) >= reach + 0.018; };
  auto fits = [&](V2 c, double radius) {
    double reach = ring_reach(st, radius);
    // The outline's field is negative inside, so the centre must lie at least clearance plus ring
    // reach deep. On a plain slab with radius 0.2 that is 0.097 + 0.2325 = 0.3295.
    if (outline(c) > -(st.clearance + reach) || !clear_of_features(c, reach)) return false;
    // Blended outlines read nearer than they are inside their fillets: make sure the whole
    // circle that the bubble and its clearance take is inside too.
    if (outline(c) < -(st.clearance + reach) - 0.15) return true;
    // 24 points, 15 degrees apart, are tested on that circle. Centres more than 0.15 deeper than
    // needed have already returned, which keeps this slow test to those near an edge.
    for (int k = 0; k < 24; ++k)
      if (outline(c + polar(st.clearance + reach, 2 * kPi * k / 24)) > 0) return false;
    return true;
  };

  if (r.layout == "fixed") {
    if (s.bubbles.empty()) {
      error = "layout 'fixed' needs a shape that places its own bubbles ('" + r.shape + "' does not)";
      return false;
    }
    out.centres = s.bubbles;
    out.radius = s.bubble_radius;
    // The shape gives a radius but no spacing, so the style's ratio is turned round to get one.
    // The paint bands later use it to decide which bubbles share a line.
    out.spacing = s.bubble_radius / st.bubble_to_spacing;
    for (V2 c : out.centres) {
      if (!fits(c, out.radius)) {
        std::ostringstream m;
        m << "bubble at (" << c.x << ", " << c.y << ") of shape '" << r.shape << "' does not fit inside its frame";
        error = m.str();
        return false;
      }
    }
    // The recipe's count must match even though the shape decides the places, so a mismatch
    // between table and shape is reported and not silently resolved.
    if (static_cast<int>(out.centres.size()) != r.bubbles) {
      error = "shape '" + r.shape + "' places " + std::to_string(out.centres.size()) + " bubbles, the table asks for " +
              std::to_string(r.bubbles);
      return false;
    }
    return true;
  }

  // Collects each bubble count that some pattern reached, so that a failure can suggest counts
  // that do work.
  std::set<int> seen;
  // From large bubbles to small: the first spacing that gives exactly the asked count wins, and
  // of its phases the one that keeps the bubbles furthest from the edge.
  for (double sp = 0.9; sp > 0.07; sp *= 0.997) {
    double radius = sp * st.bubble_to_spacing;
    double best_margin = -1e30;
    std::vector<V2> best;
    // Judges one pattern: it must have exactly the asked count, and its score is the depth of its
    // shallowest bubble.
    auto consider = [&](const std::vector<V2>& candidate) {
      int n = static_cast<int>(candidate.size());
      // With MODELGEN_COUNTS set in the environment, each count is printed the first time it
      // appears, together with its spacing.
      if (!seen.count(n) && std::getenv("MODELGEN_COUNTS"))
        std::fprintf(stderr, "  %d bubbles at spacing %.3f\n", n, sp);
      seen.insert(n);
      if (n != r.bubbles) return;
      double margin = 1e30;
      for (V2 c : candidate) margin = std::min(margin, -outline(c));
      // A pattern must be better by more than rounding noise, so among equal ones the first tried
      // stays.
      if (margin > best_margin + 1e-12) {
        best_margin = margin;
        best = candidate;
      }
    };
    if (r.layout == "rings" || r.layout == "rings-open") {
      bool open = r.layout == "rings-open";
      // The twist chooses whether the odd or the even rings are turned by half a step.
      for (int twist = 0; twist < 2; ++twist) {
        std::vector<V2> pts;
        for (int j = 0; j < 12; ++j) {
          double ring_r = (j + (open ? 0.5 : 0.0)) * sp;
          // As many bubbles as there are whole spacings along the circle. A closed pattern gets 1,
          // 6, 12 and 18 for its first rings; an open one starts at half a spacing with 3. The
          // 1e-9 keeps a whole number from being rounded down.
          int n = ring_r == 0 ? 1 : static_cast<int>(std::floor(2 * kPi * ring_r / sp + 1e-9));
          if (n == 0) continue;
          std::vector<V2> ring;
          bool all = true;
          for (int k = 0; k < n; ++k) {
            double a = kPi / 2 + 2 * kPi * (k + 0.5 * ((j + twist) % 2)) / n;
            V2 c = polar(ring_r, a);
            if (!fits(c, radius)) all = false;
            ring.push_back(c);
          }
          // A ring that does not fit completely ends the pattern, so rings stay whole and no outer
          // ring is placed beyond a missing one.
          if (!all) break;
          pts.insert(pts.end(), ring.begin(), ring.end());
        }
        consider(pts);
      }
    } else {
      // Two shifts across and eight down give 16 patterns for each spacing; bubbles that do not
      // fit are simply left out, which is how the count varies.
      for (int px = 0; px < 2; ++px) {
        for (int py = 0; py < 8; ++py) {
          std::vector<V2> pts;
          for (V2 c : lattice(r.layout, sp, px * 0.5, py / 8.0))
            if (fits(c, radius)) pts.push_back(c);
          consider(pts);
        }
      }
    }
    if (!best.empty()) {
      // The lattice steps and phases are coarse: grow the chosen pattern about its middle for
      // as long as it still fits, so the bubbles fill the face.
      V2 middle{0, 0};
      for (V2 c : best) middle = middle + c;
      middle = middle / static_cast<double>(best.size());
      double grown = 1.0;
      for (double f = 1.01; f <= 1.3; f += 0.01) {
        bool all = true;
        // Distances and radius grow by the same factor, so the ratio of bubble to spacing stays as
        // the style set it. Growth goes in steps of one hundredth, stops at the first misfit and
        // is capped at about 1.3.
        for (V2 c : best) all = all && fits(middle + (c - middle) * f, radius * f);
        if (!all) break;
        grown = f;
      }
      for (V2& c : best) c = middle + (c - middle) * grown;
      out.centres = best;
      out.spacing = sp * grown;
      out.radius = radius * grown;
      return true;
    }
  }
  std::ostringstream m;
  m << r.name << ": no " << r.layout << " layout of shape '" << r.shape << "' holds exactly " << r.bubbles
    << " bubbles; counts that fit:";
  std::vector<int> near(seen.begin(), seen.end());
  // Sorted by closeness to the asked count, cut to ten, then sorted again by size for reading.
  std::sort(near.begin(), near.end(), [&](int a, int b) { return std::abs(a - r.bubbles) < std::abs(b - r.bubbles); });
  near.resize(std::min<size_t>(near.size(), 10));
  std::sort(near.begin(), near.end());
  for (int n : near) m << " " << n;
  error = m.str();
  return false;
}

// ---------------------------------------------------------------------------------------------
// Painting: which colour part every point of the face belongs to.

struct Paint {
  // Rows, Cols, Rings and Depth split the face into bands along a field; Solid has a single band.
  enum class Mode { Rows, Cols, Rings, Depth, Solid } mode = Mode::Solid;
  // One part for each band, in the order of the rising field value, so this list is one longer
  // than `boundaries`.
  std::vector<int> band_parts;
  std::vector<double> boundaries;  // between consecutive bands, increasing
  Sdf band_field;
  // Set when the borders between bands are not straight lines, so that the mesh is refined before
  // it is cut there.
  bool band_curved = false;
  struct Area {
    Sdf area;
    int part;
  };
  std::vector<Area> regions;
  // Stays -1 when the paint does not name a rim; the edge then continues the colours of the face
  // beside it.
  int rim_part = -1;
  std::vector<std::pair<Feature, int>> features;

  int band_of(double f) const {
    // Counts the boundaries at or below f. With boundaries -0.3 and 0.2, a value of 0.1 falls in
    // band 1, and 0.2 itself already belongs to band 2.
    size_t b = std::upper_bound(boundaries.begin(), boundaries.end(), f) - boundaries.begin();
    return band_parts[b];
  }
  // Regions come before bands, and the first region that holds the point wins, so their order is
  // their priority.
  int label(V2 p) const {
    for (const Area& a : regions)
      if (a.area(p) < 0) return a.part;
    return band_of(band_field(p));
  }
};

// Reads "2" as one part and "0-2" as 0, 1, 2; "2-0" counts down, which reverses the colours along
// the bands. Every number must be below `parts`.
bool parse_range(const std::string& s, int parts, std::vector<int>& out) {
  size_t dash = s.find('-');
  auto num = [](const std::string& t, int& v) {
    // At most two digits are accepted, so the value stays below 100 and cannot overflow.
    if (t.empty() || t.size() > 2) return false;
    v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + c - '0';
    }
    return true;
  };
  int a, b;
  if (dash == std::string::npos) {
    if (!num(s, a)) return false;
    b = a;
  } else if (!num(s.substr(0, dash), a) || !num(s.substr(dash + 1), b)) {
    return false;
  }
  if (a >= parts || b >= parts) return false;
  out.clear();
  for (int i = a;; i += (b >= a ? 1 : -1)) {
    out.push_back(i);
    if (i == b) break;
  }
  return true;
}

// Reads the recipe's paint text, ties its names to the shape's regions and features, and then
// places the borders between bands. It runs after the layout because those borders depend on where
// the bubbles are.
bool plan_paint(const ToyRecipe& r, const Silhouette& s, const Layout& layout, Paint& paint, std::string& error) {
  std::istringstream in(r.paint);
  std::string token;
  bool have_mode = false;
  std::map<std::string, int> assigned;
  while (in >> token) {
    size_t eq = token.find('=');
    size_t colon = token.find(':');
    if (eq != std::string::npos) {
      std::string name = token.substr(0, eq);
      std::vector<int> part;
      if (!parse_range(token.substr(eq + 1), r.parts, part) || part.size() != 1) {
        error = "paint '" + token + "': the part after '=' must be one number below " + std::to_string(r.parts);
        return false;
      }
      // When a name is given twice, the later part replaces the earlier one.
      assigned[name] = part[0];
      continue;
    }
    if (colon == std::string::npos || have_mode) {
      error = "paint '" + r.paint +
              "': expected one mode (rows:A-B, cols:A-B, rings:A-B, depth:A-B, solid:A) and name=part pairs";
      return false;
    }
    std::string mode = token.substr(0, colon);
    if (mode == "rows")
      paint.mode = Paint::Mode::Rows;
    else if (mode == "cols")
      paint.mode = Paint::Mode::Cols;
    else if (mode == "rings")
      paint.mode = Paint::Mode::Rings;
    else if (mode == "depth")
      paint.mode = Paint::Mode::Depth;
    else if (mode == "solid")
      paint.mode = Paint::Mode::Solid;
    else {
      error = "paint mode '" + mode + "' is not rows, cols, rings, depth or solid";
      return false;
    }
    if (!parse_range(token.substr(colon + 1), r.parts, paint.band_parts)) {
      error = "paint '" + token + "': parts must be A or A-B with numbers below " + std::to_string(r.parts);
      return false;
    }
    if (paint.mode == Paint::Mode::Solid && paint.band_parts.size() != 1) {
      error = "paint '" + token + "': solid takes one part";
      return false;
    }
    have_mode = true;
  }
  if (!have_mode) {
    error = "paint '" + r.paint + "' has no mode";
    return false;
  }

  // Goes through the shape's list and not the paint text, so the shape decides which region wins
  // an overlap. A region that the paint leaves out is skipped, and the bands colour it.
  for (const Region& reg : s.regions) {
    auto it = assigned.find(reg.name);
    if (it == assigned.end()) continue;
    paint.regions.push_back({reg.area, it->second});
    assigned.erase(it);
  }
  // A feature, unlike a region, must be given a part, since it has its own raised mesh that has to
  // go somewhere.
  for (const Feature& f : s.features) {
    auto it = assigned.find(f.name);
    if (it == assigned.end()) {
      error =
          "shape '" + r.shape + "' has a feature '" + f.name + "' that the paint gives no part (add " + f.name + "=N)";
      return false;
    }
    paint.features.push_back({f, it->second});
  }
  // Removed after the loop and not within it, so that two features with the same name can share
  // one assignment.
  for (const Feature& f : s.features) assigned.erase(f.name);
  if (auto it = assigned.find("rim"); it != assigned.end()) {
    paint.rim_part = it->second;
    assigned.erase(it);
  }
  // Whatever is left matched no region, feature or rim, which is most likely a misspelt name.
  if (!assigned.empty()) {
    std::string known;
    for (const Region& reg : s.regions) known += " " + reg.name;
    for (const Feature& f : s.features) known += " " + f.name;
    error = "paint names '" + assigned.begin()->first + "', which shape '" + r.shape + "' does not have (it has rim" +
            known + ")";
    return false;
  }

  V2 centroid{0, 0};
  for (V2 c : layout.centres) centroid = centroid + c;
  // Dividing by the count needs at least one bubble.
  centroid = centroid / static_cast<double>(layout.centres.size());
  Sdf outline = s.outline;
  switch (paint.mode) {
    // The sign makes the value grow downwards, so the first part of rows:A-B colours the top.
    case Paint::Mode::Rows: paint.band_field = Sdf([](V2 p) { return -p.y; }); break;
    case Paint::Mode::Cols: paint.band_field = Sdf([](V2 p) { return p.x; }); break;
    case Paint::Mode::Rings:
      paint.band_field = Sdf([centroid](V2 p) { return length(p - centroid); });
      paint.band_curved = true;
      break;
    case Paint::Mode::Depth:
      paint.band_field = Sdf([outline](V2 p) { return -outline(p); });
      paint.band_curved = true;
      break;
    case Paint::Mode::Solid: paint.band_field = Sdf([](V2) { return 0.0; }); break;
  }

  // Bands follow the lines of bubbles that no region claims: sort them along the band field,
  // group the ones on one line, and share the lines out evenly between the bands.
  std::vector<double> values;
  // Bubbles inside a painted region already have a colour there, and counting them would move the
  // borders of bands in which they do not appear.
  for (V2 c : layout.centres) {
    bool claimed = false;
    for (const Paint::Area& a : paint.regions)
      if (a.area(c) < 0) claimed = true;
    if (!claimed) values.push_back(paint.band_field(c));
  }
  size_t bands = paint.band_parts.size();
  if (bands > 1) {
    std::sort(values.begin(), values.end());
    std::vector<std::pair<double, double>> lines;  // first and last value of each line
    for (double v : values) {
      // Values are sorted, and a gap of more than a fifth of the spacing starts a new line. Each
      // value is compared with the last one of its line, so small differences within a row do not
      // split it.
      if (lines.empty() || v - lines.back().second > layout.spacing * 0.2) {
        lines.push_back({v, v});
      } else {
        lines.back().second = v;
      }
    }
    // With fewer lines than bands, some band would get no bubble at all.
    if (lines.size() < bands) {
      error = "paint '" + r.paint + "' wants " + std::to_string(bands) + " bands but the bubbles form only " +
              std::to_string(lines.size()) + " lines";
      return false;
    }
    for (size_t b = 1; b < bands; ++b) {
      size_t first = (b * lines.size() + bands - 1) / bands;  // first line of band b
      // Halfway between the last bubble of one line and the first of the next, which keeps the
      // border as far as possible from both centres.
      paint.boundaries.push_back((lines[first - 1].second + lines[first].first) * 0.5);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Mesh assembly.

class PartBuilder {
 public:
  // Keeps a reference, so the mesh must stay where it is while the builder is in use. Vertices
  // that were in the mesh before are not known to it and are not shared.
  explicit PartBuilder(MeshData& m) : m_(m) {}

  uint32_t vertex(V3 p, V3 n) {
    float key[6] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                    static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
    // The raw bytes of the six floats are the key. Points that agree as floats are merged, but a
    // different normal gives a new vertex, which keeps hard edges hard.
    std::string k(reinterpret_cast<const char*>(key), sizeof key);
    auto it = index_.find(k);
    if (it != index_.end()) return it->second;
    uint32_t id = static_cast<uint32_t>(m_.positions.size());
    m_.positions.push_back(p);
    m_.normals.push_back(n);
    index_.emplace(std::move(k), id);
    return id;
  }

  // Adds the triangle facing the way its vertex normals point; drops degenerate ones.
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    if (a == b || b == c || a == c) return;
    V3 pa = m_.positions[a], pb = m_.positions[b], pc = m_.positions[c];
    V3 g = cross(pb - pa, pc - pa);
    if (length(g) < 1e-12) return;
    V3 n = m_.normals[a] + m_.normals[b] + m_.normals[c];
    // Callers may therefore pass corners in either direction, as long as the vertex normals point
    // roughly outwards; a wrong normal would turn the triangle inside out.
    if (dot(g, n) < 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }

 private:
  MeshData& m_;
  std::unordered_map<std::string, uint32_t> index_;
};

struct EdgeLoop {
  Loop points;
  std::vector<V2> normals;
  std::vector<int> labels;  // per segment i -> i+1
};

// Adds the points where a cut crosses the face edge, so that the face's triangulation and the
// edge strips meet at the same points and every strip segment has one colour.
void insert_cut_points(EdgeLoop& loop, const std::vector<Sdf>& cuts, double face_inset) {
  Loop pts;
  std::vector<V2> nrm;
  size_t n = loop.points.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    V2 p0 = loop.points[i], p1 = loop.points[j], n0 = loop.normals[i], n1 = loop.normals[j];
    // The normal is blended along the segment together with the position and brought back to unit
    // length, so a new point is inset just like its neighbours.
    auto at = [&](double t) {
      V2 nn = normalize(lerp(n0, n1, t));
      return std::pair<V2, V2>{lerp(p0, p1, t), nn};
    };
    // Cuts are tested on the inset line, because that is where the face's border and the strips
    // meet, not on the outline itself.
    auto face = [&](double t) {
      auto [p, nn] = at(t);
      return p - nn * face_inset;
    };
    std::vector<double> ts;
    for (const Sdf& cut : cuts) {
      // Each segment is checked in six pieces, so a cut that crosses it twice is found when the
      // crossings fall in different pieces.
      const int sub = 6;
      for (int k = 0; k < sub; ++k) {
        double t0 = static_cast<double>(k) / sub, t1 = static_cast<double>(k + 1) / sub;
        double f0 = cut(face(t0)), f1 = cut(face(t1));
        if ((f0 < 0) == (f1 < 0)) continue;
        // Halving a sixth of the segment 48 times brings the crossing down to rounding error.
        for (int it = 0; it < 48; ++it) {
          double tm = (t0 + t1) * 0.5;
          if ((cut(face(tm)) < 0) == (f0 < 0)) {
            t0 = tm;
          } else {
            t1 = tm;
          }
        }
        double t = (t0 + t1) * 0.5;
        // A crossing at an existing corner needs no new point and would only make a segment of
        // almost no length.
        if (t > 1e-6 && t < 1 - 1e-6) ts.push_back(t);
      }
    }
    // The crossings were collected cut by cut and have to follow the direction of the loop.
    std::sort(ts.begin(), ts.end());
    pts.push_back(p0);
    nrm.push_back(n0);
    for (double t : ts) {
      auto [p, nn] = at(t);
      pts.push_back(p);
      nrm.push_back(nn);
    }
  }
  loop.points = std::move(pts);
  loop.normals = std::move(nrm);
}

// Triangulated face, cut along every colour border and labelled.
// Curved borders are followed to within triangles of `max_edge`.
bool face_mesh(const Loop& outer, const std::vector<Loop>& holes, const Paint& paint, const std::vector<Sdf>& cuts,
               const std::vector<bool>& curved, double max_edge, PlanarMesh& mesh, std::vector<int>& labels,
               std::string& error) {
  if (!triangulate(outer, holes, mesh, error)) return false;
  // Refining comes before cutting because a cut crosses a triangle in a straight line; small
  // triangles let those pieces follow a curve. Straight borders skip it and save triangles.
  for (size_t c = 0; c < cuts.size(); ++c) {
    if (curved[c]) refine_near(mesh, cuts[c], max_edge);
    cut_along(mesh, cuts[c]);
  }
  labels.clear();
  for (const auto& t : mesh.triangles) {
    // After the cuts a triangle lies on one side of each border, so its middle speaks for all of
    // it, while its corners may lie exactly on a border.
    V2 centre = (mesh.points[t[0]] + mesh.points[t[1]] + mesh.points[t[2]]) / 3.0;
    labels.push_back(paint.label(centre));
  }
  return true;
}

// Insetting can push neighbouring points onto each other, so repeats are removed, also between the
// last point and the first.
Loop without_repeats(const Loop& l) {
  Loop out;
  for (V2 p : l)
    if (out.empty() || length(p - out.back()) > 1e-9) out.push_back(p);
  while (out.size() > 1 && length(out.front() - out.back()) <= 1e-9) out.pop_back();
  return out;
}

void emit_face(const PlanarMesh& mesh, const std::vector<int>& labels, double z, double facing,
               std::vector<PartBuilder>& parts) {
  for (size_t t = 0; t < mesh.triangles.size(); ++t) {
    // Every part has its own vertices, so points on a colour border are stored in both parts.
    PartBuilder& b = parts[labels[t]];
    uint32_t v[3];
    for (int k = 0; k < 3; ++k) {
      V2 p = mesh.points[mesh.triangles[t][k]];
      // `facing` sets the normal, and PartBuilder turns the triangle to match, so one flat mesh
      // can serve both sides.
      v[k] = b.vertex({p.x, p.y, z}, {0, 0, facing});
    }
    b.triangle(v[0], v[1], v[2]);
  }
}

// The strips of the slab's edge along one loop: front profile, side wall, back profile.
void emit_edge(const EdgeLoop& loop, const Style& st, std::vector<PartBuilder>& parts) {
  // The front profile is followed by its mirror image in reverse. Three front points give six
  // rings and five strips, the middle one being the side wall from z = 0.035 to -0.035 on a plain
  // slab.
  std::vector<ProfilePoint> rings;
  for (const ProfilePoint& p : st.front) rings.push_back(p);
  for (auto it = st.front.rbegin(); it != st.front.rend(); ++it)
    rings.push_back({it->inset, -it->z, it->normal_out, -it->normal_z});
  size_t n = loop.points.size();
  // The back reuses the front's insets, so each inset loop is computed once. The exact value works
  // as key because the mirror copies it unchanged.
  std::map<double, Loop> insets;
  for (const ProfilePoint& p : rings)
    if (!insets.count(p.inset)) insets[p.inset] = inset_loop(loop.points, loop.normals, p.inset);
  for (size_t k = 0; k + 1 < rings.size(); ++k) {
    const ProfilePoint &ra = rings[k], &rb = rings[k + 1];
    const Loop &la = insets[ra.inset], &lb = insets[rb.inset];
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      // A whole strip segment takes one part, which is why the cut points must be inserted and the
      // labels set before this runs.
      PartBuilder& b = parts[loop.labels[i]];
      auto v = [&](const Loop& l, const ProfilePoint& r, size_t idx) {
        V2 nn = loop.normals[idx];
        V3 normal = normalize(V3{nn.x * r.normal_out, nn.y * r.normal_out, r.normal_z});
        return b.vertex({l[idx].x, l[idx].y, r.z}, normal);
      };
      uint32_t a0 = v(la, ra, i), a1 = v(la, ra, j), b0 = v(lb, rb, i), b1 = v(lb, rb, j);
      b.triangle(a0, a1, b1);
      b.triangle(a0, b1, b0);
    }
  }
}

// A raised detail: a small flat top with a rounded edge, standing on the face.
bool emit_feature(const Feature& f, int part, double face_z, double facing, std::vector<PartBuilder>& parts,
                  std::string& error) {
  // Trace finely only around the feature: find where it is on a coarse grid first.
  V2 lo{1e30, 1e30}, hi{-1e30, -1e30};
  // Samples up to 0.04 outside also count, since a thin mouth may lie between grid points; no
  // point is further than 0.04 * 0.707 = 0.028 from a sample.
  const double coarse = 0.04;
  for (double y = -1.1; y <= 1.1; y += coarse)
    for (double x = -1.1; x <= 1.1; x += coarse)
      if (f.area({x, y}) < coarse) {
        lo = {std::min(lo.x, x), std::min(lo.y, y)};
        hi = {std::max(hi.x, x), std::max(hi.y, y)};
      }
  std::vector<Loop> loops;
  // When no sample came near, the bounds are still reversed, and the empty list of loops reports
  // the error.
  if (lo.x <= hi.x) {
    const V2 margin{2 * coarse, 2 * coarse};
    loops = trace_loops(f.area, lo - margin, hi + margin, 0.005);
  }
  if (loops.empty()) {
    error = "feature '" + f.name + "' encloses nothing";
    return false;
  }
  double h = f.height;
  std::vector<ProfilePoint> profile;
  for (int s = 0; s <= 2; ++s) {
    double phi = 0.5 * kPi * s / 2;
    // The height is also the radius of the rounding, so the top is drawn in by h. A detail
    // narrower than twice its height has no room for a flat top.
    profile.push_back({h - h * std::sin(phi), h * std::cos(phi), std::sin(phi), std::cos(phi)});
  }
  // The wall goes 0.006 below the face so that no gap shows where the detail meets it.
  profile.push_back({0, -0.006, 1, 0});
  std::vector<Loop> outers, holes;
  std::vector<EdgeLoop> edges;
  for (const Loop& raw : loops) {
    EdgeLoop e;
    e.points = simplify_loop(raw, 0.0015);
    for (V2 p : e.points) e.normals.push_back(outward_normal(f.area, p));
    e.labels.assign(e.points.size(), part);
    Loop top = without_repeats(inset_loop(e.points, e.normals, h));
    (signed_area(raw) > 0 ? outers : holes).push_back(top);
    edges.push_back(std::move(e));
  }
  // Several separate pieces (two eyes) are each their own outline with the holes inside it.
  for (const Loop& o : outers) {
    std::vector<Loop> inside;
    // A hole belongs to the outline that contains its first point.
    for (const Loop& hl : holes)
      if (polygon_distance(o, hl[0]) < 0) inside.push_back(hl);
    PlanarMesh m;
    if (!triangulate(o, inside, m, error)) {
      error = "feature '" + f.name + "': " + error;
      return false;
    }
    std::vector<int> labels(m.triangles.size(), part);
    emit_face(m, labels, facing * (face_z + h), facing, parts);
  }
  for (const EdgeLoop& e : edges) {
    std::vector<ProfilePoint> rings;
    // Only z changes sign with `facing`; x and y stay, so a detail on the back lies directly
    // behind the one on the front.
    for (const ProfilePoint& p : profile)
      rings.push_back({p.inset, facing * (face_z + p.z), p.normal_out, facing * p.normal_z});
    size_t n = e.points.size();
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
      Loop la = inset_loop(e.points, e.normals, rings[k].inset);
      Loop lb = inset_loop(e.points, e.normals, rings[k + 1].inset);
      PartBuilder& b = parts[part];
      for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        auto v = [&](const Loop& l, const ProfilePoint& r, size_t idx) {
          V2 nn = e.normals[idx];
          return b.vertex({l[idx].x, l[idx].y, r.z},
                          normalize(V3{nn.x * r.normal_out, nn.y * r.normal_out, r.normal_z}));
        };
        uint32_t a0 = v(la, rings[k], i), a1 = v(la, rings[k], j), b0 = v(lb, rings[k + 1], i),
                 b1 = v(lb, rings[k + 1], j);
        b.triangle(a0, a1, b1);
        b.triangle(a0, b1, b0);
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Bubbles and rings, built once per toy in the bubble's local space (origin where the bubble's
// centre meets the front face).

struct SurfaceProfile {
  // Height and slope (dz/dr) at relative radius rho in [0, 1].
  double (*height)(double rho, double top);
  // The division by the radius turns a slope per rho into a slope per unit of length, which the
  // normals need.
  double (*slope)(double rho, double top, double radius);
};

double dome_height(double rho, double top) { return top * std::pow(std::max(0.0, 1 - rho * rho), 0.6); }
double dome_slope(double rho, double top, double radius) {
  // At the rim the true slope is infinite, so q is kept above a small value.
  double q = std::max(1e-3, 1 - rho * rho);
  return top * 0.6 * std::pow(q, -0.4) * (-2 * rho) / radius;
}
double cup_height(double rho, double top) { return top * std::sqrt(std::max(0.0, 1 - rho * rho)); }
// The same formula with a negative top gives the cup pushed to the other side, so rest and pressed
// shapes can share it.
double cup_slope(double rho, double top, double radius) {
  double q = std::max(4e-3, 1 - rho * rho);
  return -top * rho / (std::sqrt(q) * radius);
}
// Here the second argument is a positive depth: the surface is level at the rim and lowest in the
// middle.
double dimple_height(double rho, double depth) { return -depth * (1 - rho * rho); }
double dimple_slope(double rho, double depth, double radius) { return 2 * depth * rho / radius; }

// From the rim inwards, closer together near the rim where a dome bends most. The length must
// match `rings` in add_surface, and the centre is a separate vertex.
const double kRingRho[] = {1.0, 0.9, 0.7, 0.42};

// One disc-shaped surface with a morph from `rest` to `pressed`; facing +1 looks to +z.
void add_surface(MeshData& m, int segments, double radius, double z0, double facing, double rest_top,
                 SurfaceProfile rest, double pressed_top, SurfaceProfile pressed) {
  // Indices start after the vertices already present, since a turning toy puts two surfaces into
  // one mesh.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  auto point = [&](double rho, double a, bool press, V3& p, V3& n) {
    const SurfaceProfile& sp = press ? pressed : rest;
    double top = press ? pressed_top : rest_top;
    double h = sp.height(rho, top);
    // The slope is taken slightly inside the rim, at 0.985 at most, so that the normals there do
    // not lie completely flat.
    double slope = sp.slope(std::min(rho, 0.985), top, radius);
    V2 dir = polar(1, a);
    p = {dir.x * rho * radius, dir.y * rho * radius, z0 + h};
    V3 up = normalize(V3{-slope * dir.x, -slope * dir.y, 1});
    n = facing > 0 ? up : V3{-up.x, -up.y, -up.z};
    if (rho == 0) n = {0, 0, facing};
  };
  auto add = [&](double rho, double a) {
    V3 p0, n0, p1, n1;
    point(rho, a, false, p0, n0);
    point(rho, a, true, p1, n1);
    m.positions.push_back(p0);
    m.normals.push_back(n0);
    // The pressed shape is stored as differences from the rest shape, vertex by vertex. Both use
    // the same rho and angle, so adding the full difference gives the pressed surface.
    m.delta_positions.push_back(p1 - p0);
    m.delta_normals.push_back(n1 - n0);
  };
  const int rings = 4;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) add(kRingRho[r], 2 * kPi * s / segments);
  add(0, 0);
  uint32_t centre = base + rings * segments;
  auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
    // Counter-clockwise seen from the side the surface faces.
    if (facing > 0) {
      m.indices.insert(m.indices.end(), {a, b, c});
    } else {
      m.indices.insert(m.indices.end(), {a, c, b});
    }
  };
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t a = base + r * segments + s, b = base + r * segments + (s + 1) % segments;
      uint32_t c = base + (r + 1) * segments + (s + 1) % segments, d = base + (r + 1) * segments + s;
      tri(a, b, c);
      tri(a, c, d);
    }
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = base + (rings - 1) * segments + s, b = base + (rings - 1) * segments + (s + 1) % segments;
    tri(a, b, centre);
  }
}

// A surface of revolution through profile points (radius, z, normal radial, normal z), in order
// so that the outside is on the left going along it seen from the front.
void add_revolution(MeshData& m, int segments, const std::vector<std::array<double, 4>>& profile) {
  PartBuilder b(m);
  std::vector<std::vector<uint32_t>> ids(profile.size());
  for (size_t k = 0; k < profile.size(); ++k) {
    const auto& q = profile[k];
    for (int s = 0; s < segments; ++s) {
      V2 d = polar(1, 2 * kPi * s / segments);
      // The profile's normal is turned round the axis with its point, and vertex() merges equal
      // points, so strips share their vertices.
      ids[k].push_back(b.vertex({d.x * q[0], d.y * q[0], q[1]}, normalize(V3{d.x * q[2], d.y * q[2], q[3]})));
    }
  }
  for (size_t k = 0; k + 1 < profile.size(); ++k)
    for (int s = 0; s < segments; ++s) {
      int t = (s + 1) % segments;
      b.triangle(ids[k][s], ids[k][t], ids[k + 1][t]);
      b.triangle(ids[k][s], ids[k + 1][t], ids[k + 1][s]);
    }
}

void build_bubble_meshes(const Style& st, double radius, int segments, ToyModel& out) {
  // Cleared first because build_toy may call this several times with fewer segments.
  out.bubble = {};
  out.ring = {};
  if (!st.two_sided) {
    // With radius 0.2 the dome is 0.104 high and, when pressed, becomes a dimple 0.052 deep.
    double top = radius * 0.52, depth = top * 0.5;
    add_surface(out.bubble, segments, radius, 0, 1, top, {dome_height, dome_slope}, depth,
                {dimple_height, dimple_slope});
    double t = radius * 0.13, c = radius + t * 0.25;
    std::vector<std::array<double, 4>> prof;
    for (int k = 0; k <= 3; ++k) {
      double th = kPi - kPi * k / 3;  // inner foot over the top to the outer foot
      // A flattened half circle whose feet lie 0.004 below the face, so the ring shows no gap. The
      // 0.75 moves to the radial part of the normal because the height was squeezed. Radius 0.2
      // gives a ring from 0.1805 to 0.2325.
      prof.push_back({c + t * std::cos(th), -0.004 + 0.75 * t * std::sin(th), 0.75 * std::cos(th), std::sin(th)});
    }
    add_revolution(out.ring, segments, prof);
    out.collider_centre = {0, 0, 0};
    out.collider_radius = radius + t * 1.25;
  } else {
    // The membrane spans its hole at the slab's middle (world z = 0), which is -plate here.
    double plate = st.face_z();
    // The membrane starts `plate` below the face, so that depth is added to make the dome stand at
    // least 0.38 of a radius above it. Radius 0.1 on a plate of 0.05 gives max(0.055, 0.088) =
    // 0.088.
    double top = std::max(radius * 0.55, plate + radius * 0.38);
    double half = 0.006;
    // Pressing changes top to -top, so the membrane pops through to the other side. A second skin,
    // 0.012 behind and facing back, makes it visible from there.
    add_surface(out.bubble, segments, radius, -plate + half, 1, top, {cup_height, cup_slope}, -top,
                {cup_height, cup_slope});
    add_surface(out.bubble, segments, radius, -plate - half, -1, top, {cup_height, cup_slope}, -top,
                {cup_height, cup_slope});
    // The first value must match ring_reach, or bubbles are placed with too little room for their
    // rings.
    double g = std::max(0.018, radius * 0.16), lip = 0.01 + radius * 0.05;
    // Front foot on the plate, over the lip, down the hole's wall to the back foot.
    std::vector<std::array<double, 4>> prof = {
        {radius + g, -0.004, 0.7, 0.7},
        {radius + g * 0.45, lip, 0.0, 1.0},
        {radius, -plate, -1.0, 0.0},
        {radius + g * 0.45, -2 * plate - lip, 0.0, -1.0},
        {radius + g, -2 * plate + 0.004, 0.7, -0.7},
    };
    add_revolution(out.ring, segments, prof);
    out.collider_centre = {0, 0, -plate};
    out.collider_radius = std::max(radius + g, top + 0.01);
  }
}

// A picture of loops (the outline in grey, the face edge in red) for finding where a shape folds.
void dump_loops(const std::vector<Loop>& face, const std::vector<EdgeLoop>& edges, const std::string& path) {
  Image img;
  img.width = img.height = 1000;
  img.rgb.assign(1000 * 1000 * 3, 255);
  auto line = [&](V2 a, V2 b, uint8_t r, uint8_t g, uint8_t bl) {
    for (int k = 0; k <= 400; ++k) {
      V2 p = lerp(a, b, k / 400.0);
      // Maps +-1.1 to the picture, with y turned over because image rows run downwards.
      int x = static_cast<int>((p.x + 1.1) / 2.2 * 999), y = static_cast<int>((1.1 - p.y) / 2.2 * 999);
      if (x < 0 || y < 0 || x >= 1000 || y >= 1000) continue;
      uint8_t* px = &img.rgb[(static_cast<size_t>(y) * 1000 + x) * 3];
      px[0] = r, px[1] = g, px[2] = bl;
    }
  };
  for (const EdgeLoop& e : edges)
    for (size_t i = 0; i < e.points.size(); ++i) line(e.points[i], e.points[(i + 1) % e.points.size()], 160, 160, 160);
  for (const Loop& l : face)
    for (size_t i = 0; i < l.size(); ++i) line(l[i], l[(i + 1) % l.size()], 220, 0, 0);
  std::string error;
  write_png(img, path, error);
}

}  // namespace

// Builds the whole model, or returns false with a message that starts with the toy's name and
// numbers. After a failure `out` may be partly filled and should not be used.
bool build_toy(const ToyRecipe& r, ToyModel& out, std::string& error) {
  out = {};
  std::string why;
  auto fail = [&](const std::string& what) {
    error = r.name + " (" + std::to_string(r.category) + "/" + std::to_string(r.index) + "): " + what;
    return false;
  };
  Silhouette s = make_shape(r.shape);
  if (!normalise(s, why)) return fail(why);
  Style st = style_for(r.category);

  Layout layout;
  if (!place_bubbles(r, s, st, layout, why)) return fail(why);
  Paint paint;
  if (!plan_paint(r, s, layout, paint, why)) return fail(why);

  std::vector<Sdf> cuts;
  std::vector<bool> curved;
  for (double b : paint.boundaries) {
    Sdf f = paint.band_field;
    // Subtracting the boundary puts the border at zero, the form that the cutting functions share
    // with the regions.
    cuts.push_back(Sdf([f, b](V2 p) { return f(p) - b; }));
    curved.push_back(paint.band_curved);
  }
  for (const Paint::Area& a : paint.regions) {
    cuts.push_back(a.area);
    // A region's border may have any form, so each is treated as curved, even a straight one.
    curved.push_back(true);
  }

  // Outline loops, their edge strips and the face inside them.
  std::vector<Loop> loops = trace_loops(s.outline, {-1.1, -1.1}, {1.1, 1.1}, 0.008);
  std::vector<EdgeLoop> edges;
  int outers = 0;
  for (const Loop& raw : loops) {
    // Specks smaller than this come from the tracing grid and would only add useless holes or
    // pieces.
    if (std::abs(signed_area(raw)) < 1e-4) continue;
    EdgeLoop e;
    e.points = simplify_loop(raw, 0.0045);
    for (V2 p : e.points) e.normals.push_back(outward_normal(s.outline, p));
    // This adds points, so the labels, one for each segment, can be set only afterwards.
    insert_cut_points(e, cuts, st.face_inset());
    // The sign of the area tells an outer loop from a hole. Exactly one outer loop is allowed, so
    // a part that misses the body is caught here.
    if (signed_area(raw) > 0) ++outers;
    edges.push_back(std::move(e));
  }
  if (outers != 1) return fail("the outline must be one piece; it has " + std::to_string(outers));
  Loop face_outer;
  std::vector<Loop> face_holes;
  for (EdgeLoop& e : edges) {
    Loop face = inset_loop(e.points, e.normals, st.face_inset());
    e.labels.clear();
    for (size_t i = 0; i < e.points.size(); ++i) {
      V2 mid = (face[i] + face[(i + 1) % face.size()]) * 0.5;
      // A painted rim overrides everything along the edge. Otherwise the middle of each face
      // segment decides, so the strip continues the colour next to it.
      e.labels.push_back(paint.rim_part >= 0 ? paint.rim_part : paint.label(mid));
    }
    Loop clean = without_repeats(face);
    if (signed_area(e.points) > 0) {
      face_outer = clean;
    } else {
      face_holes.push_back(clean);
    }
  }

  // Bubble mesh resolution: round enough for the bubble's size, within the triangle budget.
  int segments = std::clamp(static_cast<int>(std::round(2 * kPi * layout.radius / 0.03 / 4)) * 4, 16, 32);

  // The holes under the bubbles: the ring covers their edge, so a coarse polygon inside the
  // bubble's circle is enough.
  std::vector<Loop> bubble_holes;
  {
    // On turning toys the hole must stay outside the ring's inner wall: even with eight sides its
    // flat sides are 1.1 * 0.924 = 1.016 radii away, while its corners stay under the ring's outer
    // foot at 1.16 or more.
    double hole_r = st.two_sided ? layout.radius * 1.1 : layout.radius;
    int segs = layout.radius > 0.2 ? 12 : 8;
    for (V2 c : layout.centres) {
      Loop h;
      for (int k = 0; k < segs; ++k) h.push_back(c + polar(hole_r, 2 * kPi * (k + 0.5) / segs));
      bubble_holes.push_back(h);
    }
  }
  {
    std::vector<Loop> all = {face_outer};
    all.insert(all.end(), face_holes.begin(), face_holes.end());
    // The face edge is tested alone first, so that a folded shape and a bubble over the edge get
    // different messages. With MODELGEN_DUMP set, a picture is written to the path it names.
    if (loops_intersect(all)) {
      if (const char* dump = std::getenv("MODELGEN_DUMP")) dump_loops(all, edges, dump);
      return fail("the face edge of shape '" + r.shape + "' crosses itself (round its tips to more than " +
                  std::to_string(st.face_inset()).substr(0, 5) + ", widen its necks)");
    }
    all.insert(all.end(), bubble_holes.begin(), bubble_holes.end());
    if (loops_intersect(all)) {
      if (const char* dump = std::getenv("MODELGEN_DUMP")) dump_loops(all, edges, dump);
      return fail("a bubble of shape '" + r.shape + "' crosses the face edge");
    }
  }

  out.name = r.name;
  out.category = r.category;
  out.index = r.index;
  out.two_sided = st.two_sided;
  out.colours = r.palette;
  out.base_parts.assign(r.parts, MeshData{});
  std::vector<PartBuilder> parts;
  // The builders refer to the elements of base_parts, so that vector must not change size from
  // here on.
  for (MeshData& m : out.base_parts) parts.emplace_back(m);

  std::vector<Loop> front_holes = face_holes;
  front_holes.insert(front_holes.end(), bubble_holes.begin(), bubble_holes.end());
  PlanarMesh front;
  std::vector<int> front_labels;
  if (!face_mesh(face_outer, front_holes, paint, cuts, curved, 0.2, front, front_labels, why))
    return fail("front face: " + why);
  emit_face(front, front_labels, st.face_z(), 1, parts);
  if (st.two_sided) {
    // The same mesh, bubble holes included, serves as the back, so the openings go through the
    // slab. A one-sided toy gets a closed back instead.
    emit_face(front, front_labels, -st.face_z(), -1, parts);
  } else {
    PlanarMesh back;
    std::vector<int> back_labels;
    // A flat toy never turns over: its back follows the curved borders more coarsely.
    if (!face_mesh(face_outer, face_holes, paint, cuts, curved, 0.25, back, back_labels, why))
      return fail("back face: " + why);
    emit_face(back, back_labels, -st.face_z(), -1, parts);
  }
  for (const EdgeLoop& e : edges) emit_edge(e, st, parts);
  for (const auto& [feature, part] : paint.features) {
    if (!emit_feature(feature, part, st.face_z(), 1, parts, why)) return fail(why);
    if (st.two_sided && !emit_feature(feature, part, st.face_z(), -1, parts, why)) return fail(why);
  }

  size_t base_triangles = 0;
  for (int p = 0; p < r.parts; ++p) {
    // An empty part would leave a palette colour unused on the base, which points to a mistake in
    // the recipe.
    if (out.base_parts[p].indices.empty()) {
      return fail("colour part " + std::to_string(p) + " colours nothing on the base (check the paint column)");
    }
    // Keeps each part's vertex numbers within 16 bits.
    if (out.base_parts[p].positions.size() > 65535)
      return fail("base part " + std::to_string(p) + " has too many vertices");
    base_triangles += out.base_parts[p].triangles();
  }

  // Fewer segments when many bubbles would break the budget.
  for (;;) {
    build_bubble_meshes(st, layout.radius, segments, out);
    size_t total = base_triangles + layout.centres.size() * (out.bubble.triangles() + out.ring.triangles());
    // Stops 500 triangles below the budget, or at 12 segments, where bubbles would get too
    // angular. A one-sided bubble with its ring takes 13 triangles per segment, so going from 32
    // to 28 saves 52 for each bubble.
    if (total <= kTriangleBudget - 500 || segments <= 12) break;
    segments -= 4;
  }
  out.bubble_radius = layout.radius;
  out.spacing = layout.spacing;
  // The bubble takes the part of the face at its centre, by the same rule that coloured the base
  // around it.
  for (V2 c : layout.centres) out.bubbles.push_back({{c.x, c.y, st.face_z()}, paint.label(c)});
  // Stable order: by part, then top to bottom, then left to right.
  std::stable_sort(out.bubbles.begin(), out.bubbles.end(), [](const BubblePlacement& a, const BubblePlacement& b) {
    if (a.part != b.part) return a.part < b.part;
    if (a.centre.y != b.centre.y) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
  });
  // The loop above may have ended at its smallest segment count and still be too large, so the
  // real total is checked once more.
  if (out.triangle_count() > kTriangleBudget) {
    return fail("has " + std::to_string(out.triangle_count()) + " triangles, over the budget of " +
                std::to_string(kTriangleBudget));
  }
  return true;
}

}  // namespace modelgen
