// Outlines of the toys that turn over ("New Cases"): chunky shapes with a raised rim on both
// faces, so every part of them is wide enough for the rim and a row of bubbles.
#include "modelgen/shapes.h"

namespace modelgen {

namespace {

Silhouette flower() {
  Silhouette s;
  std::vector<Sdf> petals;
  for (int i = 0; i < 5; ++i) petals.push_back(circle(polar(0.56, kPi / 2 + 2 * kPi * i / 5), 0.46));
  // The petals reach inwards to 0.56 - 0.46 = 0.1 from the middle. Without this disc a small
  // opening would be left there.
  petals.push_back(circle({0, 0}, 0.56));
  s.outline = unite(petals, 0.08);
  s.regions = {{"centre", circle({0, 0}, 0.4)}};
  return s;
}

// Four round leaves, each with a notch at its tip, around the middle and a short stem.
Silhouette clover() {
  Silhouette s;
  std::vector<Sdf> leaves;
  for (int i = 0; i < 4; ++i) {
    V2 dir = polar(1, kPi / 4 + kPi / 2 * i);
    // A leaf ends 1.1 from the middle and its notch circle starts at 1.2 - 0.16 = 1.04, so the
    // notch is about 0.06 deep before blending softens it.
    leaves.push_back(subtract(circle(dir * 0.6, 0.5), circle(dir * 1.2, 0.16), 0.06));
  }
  leaves.push_back(circle({0, 0}, 0.4));
  leaves.push_back(taper({0.2, -0.4}, {0.56, -1.3}, 0.18, 0.16));
  s.outline = unite(leaves, 0.08);
  // The max of two half planes is their overlap: below y = -1.0 and right of x = -0.1. The leaves
  // end at about -0.42 - 0.5 = -0.92, so just the stem reaches this area.
  s.regions = {{"stem", Sdf([](V2 p) { return std::max(p.y + 1.0, -(p.x + 0.1)); })}};
  return s;
}

Silhouette bow() {
  Silhouette s;
  Sdf wing = polygon({{-0.1, 0.0}, {1.04, 0.72}, {1.04, -0.72}}, 0.3);
  Sdf tails = mirror_x(taper({0.12, -0.2}, {0.56, -0.92}, 0.2, 0.22));
  // One wing is drawn and mirrored. The box from x = -0.3 to 0.3 covers the narrow ends where the
  // two wings meet and keeps the middle wide enough for the rim.
  s.outline = unite({mirror_x(wing), box({0, 0}, {0.3, 0.36}, 0.16), tails}, 0.12);
  s.regions = {{"knot", box({0, 0}, {0.3, 0.42}, 0.1)}};
  return s;
}

Silhouette balloon() {
  Silhouette s;
  Sdf body = oval({0, 0.16}, 0.74, 0.88);
  Sdf knot = polygon({{-0.3, -1.1}, {0.3, -1.1}, {0, -0.6}}, 0.12);
  s.outline = unite(body, knot, 0.1);
  // The oval ends at y = 0.16 - 0.88 = -0.72, so this border at -0.74 lies just under it.
  s.regions = {{"knot", Sdf([](V2 p) { return p.y + 0.74; })}};
  return s;
}

// A scallop shell: a fan with a bumpy rim above two little wings at the hinge.
Silhouette shell() {
  Silhouette s;
  const V2 hinge{0, -0.9};
  // `reach` is the fan's radius from the hinge, and `spread` is the angle in radians to each side
  // of straight up, about 53 degrees.
  const double reach = 1.62, spread = 0.92;
  Sdf fan = Sdf([=](V2 p) {
    V2 q = p - hinge;
    // The fan is a disc cut by two lines through the hinge. One dot product is positive beyond the
    // left line and the negated one beyond the right line, so the max is negative just between
    // them. This needs a spread below a quarter turn.
    return std::max(length(q) - reach,
                    std::max(dot(q, perp(polar(1, kPi / 2 + spread))), -dot(q, perp(polar(1, kPi / 2 - spread)))));
  });
  std::vector<Sdf> bumps;
  // Bump 3 points straight up, and the outer ones lie at 0.92 * 3 / 3.2 = 0.86 radians, just
  // within the fan. Centres at 1.5 with radius 0.24 reach 1.74, which is 0.12 past the fan's
  // curve.
  for (int i = 0; i < 7; ++i)
    bumps.push_back(circle(hinge + polar(reach - 0.12, kPi / 2 + spread * (i - 3) / 3.2), 0.24));
  Sdf wings = box({0, -0.86}, {0.56, 0.2}, 0.12);
  s.outline = unite({fan, unite(bumps, 0.04), wings}, 0.08);
  s.regions = {{"hinge", Sdf([](V2 p) { return p.y + 0.58; })}};
  return s;
}

Silhouette gem() {
  Silhouette s;
  s.outline = polygon({{-0.62, 0.64}, {0.62, 0.64}, {1.04, 0.16}, {0, -1.04}, {-1.04, 0.16}}, 0.14);
  s.regions = {{"crown", Sdf([](V2 p) { return 0.14 - p.y; })}};
  return s;
}

Silhouette bolt() {
  Silhouette s;
  // This shape has no regions or features, so its paint can give a mode and, if wanted, the rim.
  s.outline = polygon(
      {{0.02, 1.08}, {-0.78, -0.16}, {-0.14, -0.16}, {-0.42, -1.12}, {0.8, 0.3}, {0.2, 0.3}, {0.66, 1.08}}, 0.14);
  return s;
}

Silhouette leaf() {
  Silhouette s;
  // Two circles of radius 1 with centres 0.72 apart overlap in a pointed blade, 0.64 wide to each
  // side of its axis. Turning it by -0.5 leans the tip to the right.
  Sdf blade = rotate(intersect(circle({-0.36, 0}, 1.0), circle({0.36, 0}, 1.0)), -0.5);
  Sdf stem = taper({-0.3, -0.6}, {-0.56, -1.04}, 0.14, 0.12);
  s.outline = unite(blade, stem, 0.1);
  s.regions = {{"stem", Sdf([](V2 p) { return p.y + p.x * 0.5 + 0.72; })}};
  // The vein gets the same turn as the blade so that it stays on its axis. Its height of 0.022 is
  // also how far its top is drawn in, so it has to stay below the scaled half width, which starts
  // from 0.028.
  s.features = {{"vein", rotate(capsule({0, -0.6}, {0, 0.62}, 0.028), -0.5), 0.022}};
  return s;
}

Silhouette bell() {
  Silhouette s;
  Sdf dome = circle({0, 0.22}, 0.6);
  Sdf flare = polygon({{-0.6, 0.24}, {0.6, 0.24}, {0.98, -0.56}, {-0.98, -0.56}}, 0.18);
  Sdf lip = box({0, -0.58}, {1.0, 0.16}, 0.12);
  Sdf clapper = circle({0, -0.84}, 0.22);
  Sdf knob = circle({0, 0.9}, 0.17);
  s.outline = unite({dome, flare, lip, clapper, knob}, 0.1);
  // The lip lies between y = -0.7 and -0.42 and the clapper begins exactly at -0.7. Moving that
  // border means changing both formulas, or a strip between them falls to the bands.
  s.regions = {{"lip", Sdf([](V2 p) { return std::max(p.y + 0.42, -(p.y + 0.7)); })},
               {"clapper", Sdf([](V2 p) { return p.y + 0.7; })}};
  return s;
}

Silhouette mitten() {
  Silhouette s;
  Sdf hand = oval({0.08, 0.2}, 0.62, 0.82, -0.08);
  Sdf thumb = capsule({-0.3, -0.1}, {-0.78, 0.36}, 0.24);
  Sdf cuff = box({0.06, -0.78}, {0.62, 0.26}, 0.14);
  s.outline = unite({hand, thumb, cuff}, 0.12);
  s.regions = {{"cuff", Sdf([](V2 p) { return p.y + 0.52; })}};
  return s;
}

Silhouette acorn() {
  Silhouette s;
  Sdf nut = unite(oval({0, -0.2}, 0.66, 0.62), polygon({{-0.5, -0.4}, {0.5, -0.4}, {0, -1.06}}, 0.2), 0.2);
  Sdf cap = oval({0, 0.34}, 0.86, 0.42);
  Sdf stem = capsule({0, 0.6}, {0.14, 1.02}, 0.14);
  s.outline = unite({nut, cap, stem}, 0.06);
  s.regions = {{"cap", Sdf([](V2 p) { return 0.16 - p.y; })}};
  return s;
}

Silhouette tulip() {
  Silhouette s;
  Sdf cup = unite(
      polygon({{-0.62, 0.1}, {-0.66, 1.0}, {-0.22, 0.62}, {0, 1.06}, {0.22, 0.62}, {0.66, 1.0}, {0.62, 0.1}}, 0.14),
      circle({0, 0.22}, 0.62), 0.1);
  Sdf stem = box({0, -0.56}, {0.19, 0.5}, 0.08);
  Sdf leaves = mirror_x(oval({0.42, -0.66}, 0.44, 0.2, 0.7));
  s.outline = unite({cup, stem, leaves}, 0.1);
  // A half plane below y = -0.28, so the lower stem takes the leaves' colour as well.
  s.regions = {{"leaves", Sdf([](V2 p) { return p.y + 0.28; })}};
  return s;
}

// A round teapot with a spout, a lid and a handle that leaves a hole.
Silhouette teapot() {
  Silhouette s;
  Sdf body = oval({0, -0.14}, 0.8, 0.66);
  Sdf lid = unite(oval({0, 0.44}, 0.44, 0.16), circle({0, 0.66}, 0.14), 0.08);
  Sdf spout = taper({0.5, -0.26}, {1.08, 0.3}, 0.22, 0.16);
  // The arc runs from 81 to 279 degrees, round the left side, so both ends run into the body and
  // the space between becomes the hole.
  Sdf handle = arc({-0.74, -0.12}, 0.4, kPi * 0.45, kPi * 1.55, 0.2);
  Sdf foot = box({0, -0.76}, {0.46, 0.08}, 0.06);
  s.outline = unite({body, lid, spout, handle, foot}, 0.08);
  s.regions = {{"lid", Sdf([](V2 p) { return 0.32 - p.y; })}};
  return s;
}

}  // namespace

// The keys carry the prefix "turn-", so these names cannot clash with plain keys in the same
// table. The functions are stored uncalled, as for the other shapes.
void add_two_sided_shapes(ShapeTable& t) {
  t["turn-flower"] = flower;
  t["turn-clover"] = clover;
  t["turn-bow"] = bow;
  t["turn-balloon"] = balloon;
  t["turn-shell"] = shell;
  t["turn-gem"] = gem;
  t["turn-bolt"] = bolt;
  t["turn-leaf"] = leaf;
  t["turn-bell"] = bell;
  t["turn-mitten"] = mitten;
  t["turn-acorn"] = acorn;
  t["turn-tulip"] = tulip;
  t["turn-teapot"] = teapot;
}

}  // namespace modelgen
