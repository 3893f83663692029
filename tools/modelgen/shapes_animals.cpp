// Animal outlines: the "Animals Case" toys. Most are faces seen from the front; the ones whose
// outline says more from the side (the pig, the mouse, the fish, the whale, the snail, the
// hedgehog) are drawn facing right. Regions name the areas that the paint column can colour on
// their own; features are the small raised eyes and noses that the bubbles keep clear of.
#include <cmath>

#include "modelgen/shapes.h"

namespace modelgen {

namespace {

// Both eyes, given the right one.
Sdf eyes(V2 right, double rx, double ry) { return mirror_x(oval(right, rx, ry)); }

// A band `half_width` wide along the spiral r = start + pitch * turns about `centre`.
Sdf spiral(V2 centre, double start, double pitch, double half_width) {
  // The lambda copies its captures, so the shape stays valid after spiral() returns. Its value is
  // the gap measured along the ray from the centre to the nearest turn, which can overstate the
  // true distance because the band crosses that ray at a slant.
  return Sdf([=](V2 p) {
    V2 d = p - centre;
    double r = length(d);
    double a = std::atan2(d.y, d.x);
    // atan2 gives -pi to pi; moving the angle into 0 to 2 pi keeps the fraction of a turn between
    // 0 and 1, so the radius starts at `start` and the end of one turn meets the beginning of the
    // next.
    if (a < 0) a += 2 * kPi;
    double best = 1e9;
    // Six turns carry the band out to start + 6 * pitch. For the snail that is 0.04 + 6 * 0.22 =
    // 1.36, well past its shell of radius 0.72; a wider shape or a finer pitch may need more
    // turns.
    for (int turn = 0; turn < 6; ++turn) {
      double on = start + pitch * (a / (2 * kPi) + turn);
      best = std::min(best, std::abs(r - on));
    }
    return best - half_width;
  });
}

// A front view built from its right half: the ear is drawn at positive x and mirror_x supplies the
// left one, while the head is already symmetric.
Silhouette cat() {
  Silhouette s;
  Sdf head = oval({0, -0.1}, 1.0, 0.8);
  Sdf ear = polygon({{0.28, 0.5}, {0.82, 1.12}, {0.98, 0.2}}, 0.14);
  s.outline = unite(head, mirror_x(ear), 0.1);
  // Shrinking the ear by 0.12 leaves a rim in the face colour, and the box keeps only the part
  // above y = 0.8 - 0.32 = 0.48, so the colour does not run down into the head. The cut is made on
  // the right ear before mirroring.
  s.regions = {{"ears", mirror_x(intersect(grow(ear, -0.12), box({0.6, 0.8}, {0.6, 0.32})))}};
  s.features = {{"eyes", eyes({0.4, 0.02}, 0.1, 0.14)},
                {"nose", polygon({{-0.1, -0.2}, {0.1, -0.2}, {0, -0.32}}, 0.035)}};
  return s;
}

// A teddy bear sitting up: head, round ears, paws and feet.
Silhouette bear() {
  Silhouette s;
  Sdf head = circle({0, 0.5}, 0.62);
  Sdf ears = mirror_x(circle({0.5, 1.0}, 0.24));
  Sdf body = oval({0, -0.45}, 0.68, 0.62);
  Sdf arms = mirror_x(capsule({0.45, -0.12}, {0.82, -0.42}, 0.22));
  Sdf legs = mirror_x(oval({0.42, -0.95}, 0.3, 0.26));
  s.outline = unite({head, ears, body, arms, legs}, 0.1);
  // The ear patches share the ears' centres at half their radius, which leaves an even rim of
  // 0.12. The "tummy" area is two separate ovals, one on the lower face behind the nose and one on
  // the body, so both take the same colour.
  s.regions = {{"ears", mirror_x(circle({0.5, 1.0}, 0.12))},
               {"tummy", unite(oval({0, 0.3}, 0.26, 0.18), oval({0, -0.48}, 0.4, 0.42))}};
  s.features = {{"eyes", eyes({0.24, 0.62}, 0.065, 0.075)}, {"nose", oval({0, 0.36}, 0.09, 0.06)}};
  return s;
}

Silhouette bunny() {
  Silhouette s;
  Sdf head = oval({0, -0.4}, 0.8, 0.68);
  // The negative angle turns the right ear clockwise, so its top leans outwards. The inner ear
  // region below uses the same angle to stay in line with it.
  Sdf ears = mirror_x(oval({0.32, 0.6}, 0.22, 0.58, -0.12));
  s.outline = unite(head, ears, 0.12);
  s.regions = {{"ears", mirror_x(oval({0.33, 0.62}, 0.1, 0.42, -0.12))},
               {"cheeks", mirror_x(circle({0.48, -0.62}, 0.14))}};
  s.features = {{"eyes", eyes({0.3, -0.3}, 0.08, 0.1)}, {"nose", heart({0, -0.52}, 0.07, 0.02)}};
  return s;
}

Silhouette fox() {
  Silhouette s;
  Sdf face = polygon({{-0.9, 0.35}, {0.9, 0.35}, {1.12, -0.18}, {0, -0.95}, {-1.12, -0.18}}, 0.16);
  // The polygon gives the straight cheeks and pointed chin but a flat top at y = 0.35; this oval
  // rises to 0.25 + 0.42 = 0.67 and domes the forehead between the ears.
  Sdf brow = oval({0, 0.25}, 0.86, 0.42);
  Sdf ear = polygon({{0.2, 0.4}, {0.78, 1.15}, {0.95, 0.25}}, 0.14);
  s.outline = unite({face, brow, mirror_x(ear)}, 0.08);
  s.regions = {{"ears", mirror_x(intersect(grow(ear, -0.12), box({0.6, 0.82}, {0.6, 0.36})))},
               {"cheeks", mirror_x(polygon({{0, -0.95}, {1.2, -0.2}, {0.55, -0.12}, {0, -0.5}}, 0.05))}};
  s.features = {{"eyes", eyes({0.4, 0.08}, 0.08, 0.11)}, {"nose", oval({0, -0.8}, 0.11, 0.08)}};
  return s;
}

Silhouette owl() {
  Silhouette s;
  Sdf body = oval({0, -0.1}, 0.78, 0.98);
  Sdf tufts = mirror_x(polygon({{0.3, 0.7}, {0.78, 1.18}, {0.74, 0.45}}, 0.12));
  Sdf wings = mirror_x(oval({0.72, -0.22}, 0.28, 0.6, 0.25));
  Sdf feet = mirror_x(circle({0.26, -1.04}, 0.15));
  s.outline = unite({body, tufts, wings, feet}, 0.08);
  // The foot areas are 0.02 larger in radius than the feet themselves, so the colour reaches past
  // their edge into the fillet. The belly joins an oval to two discs set around the eyes; with
  // radius 0.3 at x = 0.3 the discs just touch on the centre line.
  s.regions = {{"feet", mirror_x(circle({0.26, -1.04}, 0.17))},
               {"wings", mirror_x(oval({0.82, -0.26}, 0.22, 0.52, 0.25))},
               {"belly", unite(mirror_x(circle({0.3, 0.35}, 0.3)), oval({0, -0.5}, 0.46, 0.46))}};
  s.features = {{"eyes", mirror_x(circle({0.3, 0.36}, 0.11))},
                {"beak", polygon({{-0.1, 0.18}, {0.1, 0.18}, {0, -0.02}}, 0.035)}};
  return s;
}

// Seen from above, swimming up the face.
Silhouette turtle() {
  Silhouette s;
  Sdf shell = oval({0, -0.05}, 0.72, 0.86);
  Sdf head = oval({0, 1.0}, 0.27, 0.32);
  Sdf front = mirror_x(capsule({0.5, 0.35}, {0.98, 0.62}, 0.16));
  Sdf back = mirror_x(capsule({0.45, -0.6}, {0.76, -0.86}, 0.15));
  Sdf tail = taper({0, -0.75}, {0, -1.06}, 0.17, 0.13);
  s.outline = unite({shell, head, front, back, tail}, 0.1);
  // The skin is whatever the outline has beyond the shell shrunk by 0.05, so head, legs, tail and
  // a thin rim of the shell share one colour. It reads s.outline, which must therefore be assigned
  // first.
  s.regions = {{"skin", subtract(s.outline, grow(shell, -0.05))}};
  s.features = {{"eyes", eyes({0.13, 1.1}, 0.05, 0.055)}};
  return s;
}

// Swimming to the right: forked tail, back fin and belly fin.
Silhouette fish() {
  Silhouette s;
  Sdf body = oval({0.05, 0}, 0.95, 0.62);
  // The two lobes are mirror images across y = 0, so both are written out; mirror_x only reflects
  // across x = 0.
  Sdf tail = unite(taper({-0.75, 0}, {-1.32, 0.52}, 0.22, 0.17), taper({-0.75, 0}, {-1.32, -0.52}, 0.22, 0.17));
  Sdf top = polygon({{-0.5, 0.4}, {-0.1, 0.95}, {0.4, 0.5}}, 0.15);
  Sdf bottom = taper({-0.05, -0.5}, {-0.22, -0.8}, 0.2, 0.14);
  s.outline = unite({body, tail, top, bottom}, 0.1);
  // Fins and tail are found by taking the body, shrunk by 0.03, away from the finished outline, so
  // a fin added to the union above is coloured without a change here.
  s.regions = {{"fins", subtract(s.outline, grow(body, -0.03))}};
  s.features = {{"eye", circle({0.58, 0.14}, 0.1)}, {"mouth", capsule({0.82, -0.17}, {0.93, -0.12}, 0.035)}};
  return s;
}

Silhouette panda() {
  Silhouette s;
  Sdf head = oval({0, -0.05}, 1.0, 0.86);
  Sdf ears = mirror_x(circle({0.72, 0.7}, 0.3));
  s.outline = unite(head, ears, 0.1);
  // The circles are 0.03 larger than the ears and are cut by the head shrunk by 0.06, so the ear
  // colour covers the blended joint and ends in a curve just inside the head.
  s.regions = {{"ears", subtract(mirror_x(circle({0.72, 0.7}, 0.33)), grow(head, -0.06))},
               {"patches", mirror_x(oval({0.38, 0.02}, 0.22, 0.3, -0.55))},
               {"muzzle", oval({0, -0.42}, 0.36, 0.26)}};
  // The pupils lie within the eyes and are given a height of 0.048 against the default 0.028, so
  // they stand 0.02 above them.
  s.features = {{"eyes", eyes({0.36, 0.07}, 0.085, 0.095)},
                {"pupils", eyes({0.38, 0.06}, 0.04, 0.045), 0.048},
                {"nose", oval({0, -0.32}, 0.12, 0.08)}};
  return s;
}

// Trotting to the right: snout, folded ear, short legs and a curly tail.
Silhouette pig() {
  Silhouette s;
  Sdf body = oval({-0.12, -0.05}, 0.88, 0.64);
  Sdf head = circle({0.62, 0.12}, 0.5);
  Sdf snout = box({1.1, 0.02}, {0.16, 0.24}, 0.14);
  Sdf ear = polygon({{0.34, 0.5}, {0.5, 1.0}, {0.84, 0.5}}, 0.16);
  Sdf legs = unite({box({0.42, -0.62}, {0.16, 0.24}, 0.14), box({-0.62, -0.62}, {0.16, 0.24}, 0.14)});
  // The arc sweeps 4.4 radians, about 252 degrees, and leaves its gap at the lower left, which
  // makes the tail read as a curl rather than a ring.
  Sdf tail = arc({-1.08, 0.24}, 0.2, -1.2, 3.2, 0.13);
  s.outline = unite({body, head, snout, ear, legs, tail}, 0.08);
  // Both half sizes and the corner radius are 0.05 less than those of the snout in the outline,
  // which keeps the border the same width along the sides and round the corners.
  s.regions = {{"snout", box({1.1, 0.02}, {0.11, 0.19}, 0.09)},
               {"ear", polygon({{0.44, 0.56}, {0.52, 0.86}, {0.72, 0.56}}, 0.07)}};
  s.features = {{"eye", circle({0.72, 0.3}, 0.07)},
                {"nostrils", unite(oval({1.1, 0.1}, 0.05, 0.065), oval({1.1, -0.07}, 0.05, 0.065))}};
  return s;
}

Silhouette frog() {
  Silhouette s;
  Sdf body = oval({0, -0.2}, 1.05, 0.72);
  Sdf bulges = mirror_x(circle({0.55, 0.45}, 0.34));
  Sdf feet = mirror_x(oval({0.8, -0.82}, 0.3, 0.16, 0.3));
  s.outline = unite({body, bulges, feet}, 0.12);
  s.regions = {{"belly", oval({0, -0.5}, 0.58, 0.34)}, {"cheeks", mirror_x(circle({0.7, -0.1}, 0.13))}};
  // Negative angles lie below the arc's centre, and -2.3 and -0.84 are evenly placed about -pi/2,
  // so the smile is level and symmetric with its lowest point at y = 0.05 - 0.42 = -0.37.
  s.features = {{"eyes", mirror_x(circle({0.55, 0.48}, 0.16))}, {"mouth", arc({0, 0.05}, 0.42, -2.3, -0.84, 0.03)}};
  return s;
}

Silhouette lion() {
  Silhouette s;
  std::vector<Sdf> tufts = {circle({0, 0}, 0.82)};
  // Twelve tufts stand 30 degrees apart, starting at the top. Neighbouring centres are about 0.43
  // apart, less than twice the radius of 0.27, so the tufts overlap and the mane has a closed
  // scalloped edge.
  for (int k = 0; k < 12; ++k) tufts.push_back(circle(polar(0.84, kPi / 2 + 2 * kPi * k / 12), 0.27));
  s.outline = unite(tufts, 0.1);
  // The order matters because the first region holding a point wins: ears and muzzle overlap the
  // face area and would vanish under it if "face" came first. What lies outside all three is the
  // mane.
  s.regions = {{"ears", mirror_x(circle({0.42, 0.5}, 0.14))},
               {"muzzle", oval({0, -0.28}, 0.3, 0.2)},
               {"face", unite(circle({0, -0.02}, 0.6), mirror_x(circle({0.42, 0.5}, 0.2)), 0.05)}};
  s.features = {{"eyes", eyes({0.24, 0.08}, 0.065, 0.085)},
                {"nose", polygon({{-0.12, -0.14}, {0.12, -0.14}, {0, -0.27}}, 0.04)}};
  return s;
}

Silhouette koala() {
  Silhouette s;
  Sdf head = oval({0, -0.12}, 0.82, 0.74);
  Sdf ears = mirror_x(circle({0.86, 0.38}, 0.44));
  s.outline = unite(head, ears, 0.1);
  s.regions = {{"ears", mirror_x(circle({0.9, 0.4}, 0.26))}};
  s.features = {{"eyes", eyes({0.36, 0.02}, 0.07, 0.08)}, {"nose", oval({0, -0.2}, 0.17, 0.25)}};
  return s;
}

// Scurrying to the right: pointed nose, big ear, long tail curling up behind.
Silhouette mouse() {
  Silhouette s;
  Sdf body = oval({-0.2, -0.2}, 0.82, 0.62);
  Sdf nose = taper({0.3, -0.15}, {1.02, -0.38}, 0.48, 0.13);
  Sdf ear = circle({0.22, 0.52}, 0.36);
  // The arc starts at -1.57, straight below its centre, at (-1.22, -0.12 - 0.38) = (-1.22, -0.5).
  // That is the end of the capsule, and both have half width 0.12, so the tail runs on without a
  // step.
  Sdf tail = unite(capsule({-0.9, -0.5}, {-1.22, -0.5}, 0.12), arc({-1.22, -0.12}, 0.38, -1.57, 2.2, 0.12));
  // In this side view the mirror gives a front and a hind foot rather than a left and a right one.
  Sdf feet = mirror_x(capsule({0.2, -0.8}, {0.42, -0.8}, 0.14));
  s.outline = unite({body, nose, ear, tail, feet}, 0.06);
  s.regions = {{"ear", circle({0.24, 0.56}, 0.24)}};
  s.features = {{"eye", circle({0.58, 0.0}, 0.07)}, {"nose", circle({1.05, -0.38}, 0.09)}};
  return s;
}

Silhouette penguin() {
  Silhouette s;
  Sdf body = oval({0, 0}, 0.68, 1.0);
  Sdf flippers = mirror_x(capsule({0.6, 0.22}, {0.86, -0.36}, 0.15));
  Sdf feet = mirror_x(capsule({0.14, -1.0}, {0.42, -1.02}, 0.14));
  s.outline = unite({body, flippers, feet}, 0.08);
  // The feet areas are 0.02 wider than the feet. The belly blends a low oval with two discs around
  // the eyes, so the light front runs up into the face in one piece.
  s.regions = {{"feet", mirror_x(capsule({0.14, -1.0}, {0.42, -1.02}, 0.16))},
               {"belly", unite(oval({0, -0.28}, 0.5, 0.66), mirror_x(circle({0.2, 0.4}, 0.26)), 0.1)}};
  s.features = {{"eyes", eyes({0.2, 0.45}, 0.06, 0.07)},
                {"beak", polygon({{-0.12, 0.3}, {0.12, 0.3}, {0, 0.14}}, 0.04)}};
  return s;
}

Silhouette elephant() {
  Silhouette s;
  Sdf head = circle({0, 0.18}, 0.68);
  Sdf ears = mirror_x(oval({0.86, 0.22}, 0.5, 0.64, -0.2));
  // The capsule begins where the taper ends, at (0.08, -0.95), with nearly the same radius (0.14
  // after 0.15), so the trunk bends to one side without a visible joint.
  Sdf trunk = unite(taper({0, -0.1}, {0.08, -0.95}, 0.26, 0.15), capsule({0.08, -0.95}, {0.3, -1.05}, 0.14), 0.05);
  s.outline = unite({head, ears, trunk}, 0.1);
  s.regions = {{"ears", mirror_x(oval({0.96, 0.2}, 0.32, 0.44, -0.2))}};
  s.features = {{"eyes", eyes({0.27, 0.34}, 0.065, 0.08)}};
  return s;
}

// A horse's head turned to the right, with a horn and a mane in three locks.
Silhouette unicorn() {
  Silhouette s;
  Sdf skull = circle({0, 0.3}, 0.58);
  Sdf muzzle = oval({0.55, -0.22}, 0.44, 0.34, -0.65);
  Sdf neck = polygon({{-0.5, 0.3}, {0.3, 0.05}, {0.36, -1.0}, {-0.62, -1.0}}, 0.12);
  Sdf ear = taper({-0.22, 0.7}, {-0.16, 1.06}, 0.18, 0.13);
  Sdf horn = taper({0.16, 0.7}, {0.46, 1.4}, 0.2, 0.13);
  // Each lock overlaps the next: the first two centres are about 0.50 apart with radii summing to
  // 0.54. In the regions the upper lock is listed first and so takes the shared strip.
  Sdf lock1 = circle({-0.42, 0.62}, 0.26), lock2 = circle({-0.62, 0.16}, 0.28), lock3 = circle({-0.72, -0.36}, 0.28);
  s.outline = unite({skull, muzzle, neck, ear, horn, lock1, lock2, lock3}, 0.08);
  s.regions = {{"horn", taper({0.2, 0.8}, {0.46, 1.4}, 0.2, 0.13)},
               {"mane1", grow(lock1, 0.06)},
               {"mane2", grow(lock2, 0.04)},
               {"mane3", grow(lock3, 0.02)}};
  s.features = {{"eye", oval({0.16, 0.3}, 0.075, 0.09)}, {"nostril", oval({0.76, -0.34}, 0.06, 0.075, -0.65)}};
  return s;
}

Silhouette dog() {
  Silhouette s;
  Sdf head = oval({0, 0.05}, 0.76, 0.82);
  Sdf ears = mirror_x(oval({0.8, -0.08}, 0.27, 0.62, 0.28));
  s.outline = unite(head, ears, 0.1);
  // The ear areas come first, so they win wherever they reach over another region. The patch is
  // not mirrored: it surrounds the right eye only.
  s.regions = {{"ears", mirror_x(oval({0.84, -0.1}, 0.24, 0.6, 0.28))},
               {"muzzle", oval({0, -0.4}, 0.42, 0.3)},
               {"patch", oval({0.38, 0.3}, 0.22, 0.24)}};
  s.features = {{"eyes", eyes({0.3, 0.12}, 0.07, 0.085)}, {"nose", oval({0, -0.28}, 0.14, 0.09)}};
  return s;
}

Silhouette chick() {
  Silhouette s;
  Sdf body = circle({0, -0.12}, 0.86);
  // The middle lobe stands on the axis and is added once; only the slanted side lobe needs
  // mirroring.
  Sdf tuft = unite({capsule({0, 0.7}, {0, 0.9}, 0.14), mirror_x(capsule({0.1, 0.68}, {0.24, 0.82}, 0.13))});
  Sdf wings = mirror_x(oval({0.86, -0.18}, 0.22, 0.34, -0.5));
  Sdf feet = mirror_x(capsule({0.2, -1.0}, {0.44, -1.0}, 0.15));
  s.outline = unite({body, tuft, wings, feet}, 0.08);
  s.regions = {{"feet", mirror_x(capsule({0.2, -1.02}, {0.44, -1.02}, 0.16))},
               {"wings", mirror_x(oval({0.9, -0.2}, 0.2, 0.32, -0.5))},
               {"cheeks", mirror_x(circle({0.5, -0.12}, 0.12))}};
  s.features = {{"eyes", eyes({0.27, 0.16}, 0.07, 0.085)},
                {"beak", polygon({{-0.13, 0.0}, {0.13, 0.0}, {0, -0.18}}, 0.04)}};
  return s;
}

Silhouette butterfly() {
  Silhouette s;
  Sdf upper = mirror_x(oval({0.6, 0.32}, 0.56, 0.48, 0.35));
  Sdf lower = mirror_x(oval({0.45, -0.5}, 0.4, 0.38, -0.3));
  Sdf body = capsule({0, -0.8}, {0, 0.55}, 0.13);
  Sdf feelers = mirror_x(unite(capsule({0.06, 0.6}, {0.34, 1.02}, 0.11), circle({0.36, 1.06}, 0.15), 0.04));
  s.outline = unite({upper, lower, body, feelers}, 0.1);
  // The body area is 0.03 wider than the body and reuses the feelers, so both take one colour. No
  // features are set, so the list stays empty.
  s.regions = {{"body", unite(capsule({0, -0.82}, {0, 0.57}, 0.16), feelers)},
               {"spots", mirror_x(unite(circle({0.75, 0.45}, 0.16), circle({0.5, -0.55}, 0.12)))}};
  return s;
}

// Swimming to the right with a spout and a raised tail.
Silhouette whale() {
  Silhouette s;
  Sdf body = oval({-0.1, -0.15}, 1.0, 0.6);
  Sdf tail = taper({-0.8, -0.15}, {-1.12, 0.28}, 0.3, 0.15);
  Sdf flukes = unite(capsule({-1.12, 0.3}, {-1.45, 0.42}, 0.15), capsule({-1.12, 0.3}, {-0.98, 0.64}, 0.15));
  Sdf spout =
      unite({capsule({0.25, 0.4}, {0.25, 0.82}, 0.16), circle({0.0, 0.98}, 0.19), circle({0.5, 0.98}, 0.19)}, 0.08);
  s.outline = unite({body, tail, flukes, spout}, 0.08);
  // Growing the body by 0.02 before the cut ends the spout's colour just above the back. The belly
  // is the part of the body inside a low oval whose top is at -0.75 + 0.42 = -0.33, which gives a
  // curved colour line.
  s.regions = {{"spout", subtract(spout, grow(body, 0.02))},
               {"belly", intersect(body, oval({0.05, -0.75}, 0.95, 0.42))}};
  s.features = {{"eye", circle({0.5, -0.05}, 0.07)}, {"smile", arc({0.62, 0.12}, 0.3, -1.9, -0.9, 0.03)}};
  return s;
}

Silhouette octopus() {
  Silhouette s;
  std::vector<Sdf> arms;
  for (int k = 0; k < 5; ++k) {
    // t runs -1, -0.5, 0, 0.5, 1. For k = 0 the arm goes from (-0.5, -0.1) to (-1, -0.65) and
    // curls to (-1.16, -0.51); for k = 2 it drops straight to (0, -0.95) and its curl folds back
    // up inside the arm.
    double t = (k - 2.0) / 2.0;  // -1 .. 1 across the bottom
    V2 a{t * 0.5, -0.1}, b{t * 1.0, -0.95 + 0.3 * std::abs(t)};
    V2 curl = b + V2{t * 0.16, 0.14};
    arms.push_back(taper(a, b, 0.24, 0.15));
    // The curl starts with the radius 0.15 that the arm ends with, so the width does not jump at
    // the bend.
    arms.push_back(taper(b, curl, 0.15, 0.13));
  }
  // The arms are joined to each other with a narrow fillet of 0.04, which helps keep the gaps
  // between them open, and only then to the head with the wider 0.1.
  s.outline = unite(oval({0, 0.32}, 0.8, 0.72), unite(arms, 0.04), 0.1);
  s.regions = {{"cheeks", mirror_x(circle({0.5, 0.0}, 0.12))}};
  s.features = {{"eyes", eyes({0.28, 0.28}, 0.09, 0.12)}, {"smile", arc({0, 0.12}, 0.2, -2.4, -0.74, 0.03)}};
  return s;
}

// Gliding to the right under a spiral shell, two stalks up front.
Silhouette snail() {
  Silhouette s;
  Sdf shell = circle({-0.2, 0.05}, 0.72);
  Sdf foot = capsule({-1.05, -0.72}, {0.8, -0.72}, 0.2);
  Sdf head = capsule({0.72, -0.65}, {0.82, -0.12}, 0.24);
  Sdf stalks = unite(capsule({0.7, -0.1}, {0.56, 0.45}, 0.12), capsule({0.92, -0.1}, {1.04, 0.42}, 0.12));
  Sdf tips = unite(circle({0.55, 0.5}, 0.16), circle({1.05, 0.47}, 0.16));
  s.outline = unite({shell, foot, head, stalks, tips}, 0.08);
  // The swirl must precede the shell, since its points lie in the shell too and the first region
  // wins. It shares the shell's centre and is clipped to radius 0.72 - 0.08 = 0.64, which leaves a
  // plain rim.
  s.regions = {{"swirl", intersect(spiral({-0.2, 0.05}, 0.04, 0.22, 0.07), grow(shell, -0.08))}, {"shell", shell}};
  s.features = {{"eyes", unite(circle({0.56, 0.51}, 0.07), circle({1.06, 0.48}, 0.07))},
                {"smile", arc({0.85, -0.3}, 0.14, -2.4, -0.7, 0.028)}};
  return s;
}

// Trotting to the right under a coat of spikes.
Silhouette hedgehog() {
  Silhouette s;
  // The oval reaches down to y = -0.92; the box cuts it flat at -0.1 - 0.62 = -0.72, while its top
  // at 0.52 only touches the oval, so the back stays round.
  Sdf body = intersect(oval({-0.1, -0.2}, 0.95, 0.72), box({0, -0.1}, {1.2, 0.62}));
  std::vector<Sdf> coat = {body};
  for (int k = 0; k < 9; ++k) {
    // The nine spikes fan from 0.35 to about 3.04 radians, roughly 20 to 174 degrees, from above
    // the snout over the back to the rear. kPi makes the product a double, so k / 8 loses no
    // fraction.
    double a = 0.35 + (kPi - 0.45) * k / 8;
    V2 base = V2{-0.1, -0.25} + polar(0.6, a);
    // The tip is turned 0.12 radians further than the base, so each spike leans backwards, away
    // from the snout.
    V2 tip = V2{-0.1, -0.25} + polar(1.05, a + 0.12);
    // A vector of length 0.2 across the spike, added and subtracted below to give a base 0.4 wide.
    V2 side = perp(normalize(tip - base)) * 0.2;
    coat.push_back(polygon({base + side, tip, base - side}, 0.1));
  }
  Sdf snout = taper({0.45, -0.35}, {1.12, -0.5}, 0.38, 0.12);
  Sdf feet = unite(oval({0.35, -0.74}, 0.16, 0.1), oval({-0.55, -0.74}, 0.16, 0.1));
  s.outline = unite({unite(coat, 0.06), snout, feet}, 0.06);
  // A slightly slimmer snout, a cheek oval and the feet are blended into one area, so they share a
  // colour and the rest of the outline is left as the coat.
  s.regions = {
      {"face", unite({taper({0.5, -0.38}, {1.12, -0.5}, 0.34, 0.12), oval({0.45, -0.45}, 0.4, 0.28), feet}, 0.08)}};
  s.features = {{"eye", circle({0.6, -0.2}, 0.065)}, {"nose", circle({1.16, -0.5}, 0.09)}};
  return s;
}

}  // namespace

// The table stores function pointers, so no silhouette is built here. Each key must match the text
// in the toy table's `shape` column, and assigning a key that is already present replaces its
// builder.
void add_animal_shapes(ShapeTable& t) {
  t["cat"] = cat;
  t["bear"] = bear;
  t["bunny"] = bunny;
  t["fox"] = fox;
  t["owl"] = owl;
  t["turtle"] = turtle;
  t["fish"] = fish;
  t["panda"] = panda;
  t["pig"] = pig;
  t["frog"] = frog;
  t["lion"] = lion;
  t["koala"] = koala;
  t["mouse"] = mouse;
  t["penguin"] = penguin;
  t["elephant"] = elephant;
  t["unicorn"] = unicorn;
  t["dog"] = dog;
  t["chick"] = chick;
  t["butterfly"] = butterfly;
  t["whale"] = whale;
  t["octopus"] = octopus;
  t["snail"] = snail;
  t["hedgehog"] = hedgehog;
}

}  // namespace modelgen
