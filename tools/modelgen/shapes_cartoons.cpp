// Cartoon outlines: the "Cartoons Case" toys, friendly things and creatures of our own, most of
// them with a face. Regions name the areas that the paint column can colour on their own;
// features are the small raised eyes and mouths that the bubbles keep clear of.
#include <cmath>

#include "modelgen/shapes.h"

namespace modelgen {

namespace {

// Both eyes, given the right one.
Sdf eye_pair(V2 right, double radius) { return mirror_x(circle(right, radius)); }

// The part of the circle (c0, r0) outside the circle (c1, r1), its two horns rounded by
// `round`: the sharp lune shrunk by `round` (with its exact distance, tips included) and grown
// back. The circles must cross.
Sdf crescent(V2 c0, double r0, V2 c1, double r1, double round) {
  // Shrinking the lune moves both borders into it: the outer circle gets smaller and the biting
  // circle larger. For the moon, a round of 0.15 turns the radii 1.0 and 0.8 into 0.85 and 0.95.
  const double ra = r0 - round, rb = r1 + round;
  V2 axis = c1 - c0;
  double d = length(axis);
  // Distance from c0, towards c1, of the chord through the two crossing points. It divides by d,
  // so the centres must differ. The moon has d = 0.546, which gives (0.7225 - 0.9025 + 0.2984) /
  // 1.093 = 0.108.
  double along = (ra * ra - rb * rb + d * d) / (2 * d);
  // Half the length of that chord, 0.843 for the moon. The max keeps a slightly negative rounding
  // result out of sqrt, which would turn both tips into NaN.
  double across = std::sqrt(std::max(0.0, ra * ra - along * along));
  V2 u = axis / d;
  V2 tip_a = c0 + u * along + perp(u) * across, tip_b = c0 + u * along - perp(u) * across;
  return Sdf([=](V2 p) {
    // `inner` is positive inside the biting circle, so the lune is where both values are negative,
    // and the larger one belongs to the nearer circle.
    double outer = length(p - c0) - ra, inner = rb - length(p - c1);
    double inside = std::max(outer, inner);
    if (inside <= 0) return inside - round;
    double best = std::min(length(p - tip_a), length(p - tip_b));
    // The nearest point of the outer circle counts just where the biting circle has not removed
    // it. The second projection makes the opposite test, and where both fail one of the tips is
    // nearest.
    V2 q = c0 + normalize(p - c0) * ra;
    if (length(q - c1) >= rb) best = std::min(best, length(p - q));
    q = c1 + normalize(p - c1) * rb;
    if (length(q - c0) <= ra) best = std::min(best, length(p - q));
    return best - round;
  });
}

// A smile: the lower part of a circle of `radius` around `centre`.
Sdf smile(V2 centre, double radius, double half_width) { return arc(centre, radius, -2.35, -0.79, half_width); }

Silhouette robot() {
  Silhouette s;
  Sdf head = box({0, 0.42}, {0.72, 0.5}, 0.16);
  Sdf antenna = unite(capsule({0, 0.85}, {0, 1.12}, 0.13), circle({0, 1.2}, 0.19), 0.04);
  Sdf bolts = mirror_x(box({0.78, 0.42}, {0.14, 0.2}, 0.1));
  Sdf body = box({0, -0.58}, {0.6, 0.5}, 0.16);
  // The head ends at y = 0.42 - 0.5 = -0.08, the height where the body starts (-0.58 + 0.5), so
  // this plate from -0.17 to 0.07 carries the joint.
  Sdf neck = box({0, -0.05}, {0.3, 0.12});
  Sdf arms = mirror_x(capsule({0.58, -0.35}, {0.88, -0.6}, 0.15));
  Sdf legs = mirror_x(box({0.3, -1.12}, {0.19, 0.16}, 0.14));
  s.outline = unite({head, antenna, bolts, neck, body, arms, legs}, 0.05);
  s.regions = {{"screen", box({0, 0.42}, {0.56, 0.36}, 0.12)}, {"parts", unite({antenna, bolts, legs, arms})}};
  s.features = {{"eyes", eye_pair({0.26, 0.52}, 0.09)},
                {"mouth", box({0, 0.26}, {0.2, 0.035}, 0.03)},
                {"button", circle({0, -0.3}, 0.08)}};
  return s;
}

Silhouette ghost() {
  Silhouette s;
  Sdf dome = unite(circle({0, 0.22}, 0.8), box({0, -0.3}, {0.8, 0.52}, 0.02));
  std::vector<Sdf> hem;
  // Circles at x = -0.6, -0.2, 0.2 and 0.6 touch each other and span the body's width of 1.6.
  // Their centres lie on the body's lower edge, y = -0.3 - 0.52 = -0.82, so the lower halves hang
  // out as a wavy hem.
  for (int k = 0; k < 4; ++k) hem.push_back(circle({-0.6 + 0.4 * k, -0.82}, 0.2));
  Sdf hands = mirror_x(capsule({0.7, -0.1}, {0.98, 0.1}, 0.15));
  s.outline = unite({subtract(dome, box({0, -1.2}, {1.0, 0.38})), unite(hem), hands}, 0.08);
  s.regions = {{"cheeks", eye_pair({0.42, 0.05}, 0.1)}};
  s.features = {{"eyes", mirror_x(oval({0.26, 0.32}, 0.09, 0.14))}, {"mouth", oval({0, 0.0}, 0.09, 0.11)}};
  return s;
}

Silhouette alien() {
  Silhouette s;
  Sdf head = unite(oval({0, 0.18}, 0.92, 0.72), taper({0, 0.1}, {0, -0.78}, 0.78, 0.3), 0.15);
  Sdf antennae = mirror_x(unite(capsule({0.3, 0.75}, {0.52, 1.12}, 0.13), circle({0.56, 1.2}, 0.19), 0.04));
  s.outline = unite(head, antennae, 0.08);
  // Taking away the head grown by 0.02 ends the colour just above the head, although the antennae
  // themselves start inside it.
  s.regions = {{"antennae", subtract(antennae, grow(head, 0.02))}};
  s.features = {{"eyes", unite(oval({0.38, 0.12}, 0.27, 0.15, 0.5), oval({-0.38, 0.12}, 0.27, 0.15, -0.5))},
                {"mouth", smile({0, -0.25}, 0.16, 0.03)}};
  return s;
}

Silhouette rocket() {
  Silhouette s;
  // The box is wider than the oval and reaches above it, so it trims just the tail, flat at y =
  // 0.2 - 1.05 = -0.85, where the nozzle and the flame follow.
  Sdf body = intersect(oval({0, 0.05}, 0.6, 1.1), box({0, 0.2}, {0.7, 1.05}));
  Sdf fins = mirror_x(polygon({{0.4, -0.15}, {0.86, -0.6}, {0.86, -1.02}, {0.36, -0.8}}, 0.14));
  Sdf nozzle = box({0, -1.0}, {0.26, 0.12}, 0.06);
  Sdf flame =
      unite(taper({0, -1.05}, {0, -1.45}, 0.24, 0.13), mirror_x(taper({0.1, -1.05}, {0.24, -1.32}, 0.16, 0.12)), 0.05);
  s.outline = unite({body, fins, nozzle, flame}, 0.06);
  // Order matters, because a point takes the colour of the first painted region that holds it: the
  // flame wins over the nozzle below y = -1.1. The fins give way to the body shrunk by 0.01, so
  // their colour overlaps its edge slightly and leaves no thin gap.
  s.regions = {{"flame", intersect(s.outline, box({0, -1.4}, {1, 0.3}))},
               {"nose", intersect(body, box({0, 1.1}, {1, 0.5}))},
               {"fins", subtract(unite(fins, nozzle), grow(body, -0.01))}};
  s.features = {{"window", circle({0, 0.42}, 0.17)}};
  return s;
}

// A scoop of ice cream with a face, on a cone.
Silhouette icecream() {
  Silhouette s;
  Sdf cone = polygon({{-0.62, -0.05}, {0.62, -0.05}, {0, -1.35}}, 0.14);
  Sdf scoop = circle({0, 0.38}, 0.66);
  std::vector<Sdf> rim;
  for (int k = 0; k < 4; ++k) rim.push_back(circle({-0.57 + 0.38 * k, -0.05 - 0.06 * (k % 2)}, 0.2));
  Sdf cherry = circle({0.12, 1.1}, 0.18);
  s.outline = unite({cone, scoop, unite(rim, 0.05), cherry}, 0.08);
  // The cherry's region is 0.04 wider than the cherry, to take in the blend that joins it to the
  // scoop. The cone's region stops at the scoop and its dripping rim, so the drips keep the
  // scoop's colour.
  s.regions = {{"cherry", circle({0.12, 1.1}, 0.22)}, {"cone", subtract(cone, unite(scoop, unite(rim), 0.08))}};
  s.features = {{"eyes", eye_pair({0.24, 0.42}, 0.075)}, {"mouth", smile({0, 0.3}, 0.15, 0.03)}};
  return s;
}

Silhouette cupcake() {
  Silhouette s;
  Sdf wrapper = polygon({{-0.72, -0.15}, {0.72, -0.15}, {0.52, -1.05}, {-0.52, -1.05}}, 0.17);
  Sdf frosting = unite({oval({0, 0.02}, 0.86, 0.34), oval({0, 0.4}, 0.66, 0.3), oval({0, 0.74}, 0.42, 0.24)}, 0.1);
  Sdf cherry = circle({0, 1.08}, 0.2);
  s.outline = unite({wrapper, frosting, cherry}, 0.06);
  // The cherry's region reaches down to 1.08 - 0.24 = 0.84 while the frosting rises to 0.74 + 0.24
  // = 0.98. The cherry comes first so that it wins where they overlap.
  s.regions = {{"cherry", circle({0, 1.08}, 0.24)}, {"frosting", frosting}};
  s.features = {{"eyes", eye_pair({0.26, -0.45}, 0.075)}, {"mouth", smile({0, -0.55}, 0.14, 0.03)}};
  return s;
}

Silhouette cloud() {
  Silhouette s;
  Sdf puffs = unite({circle({-0.55, -0.05}, 0.46), circle({0.05, 0.22}, 0.6), circle({0.62, -0.02}, 0.48),
                     circle({-0.98, -0.28}, 0.3), circle({1.02, -0.28}, 0.3), box({0, -0.36}, {1.0, 0.3}, 0.28)},
                    0.08);
  s.outline = puffs;
  s.regions = {{"cheeks", eye_pair({0.5, -0.22}, 0.11)}};
  s.features = {{"eyes", eye_pair({0.28, -0.02}, 0.075)}, {"mouth", smile({0, -0.12}, 0.16, 0.03)}};
  return s;
}

Silhouette sun() {
  Silhouette s;
  Sdf rays = star({0, 0}, 12, 1.1, 0.74, 0.12);
  // The disc is 0.02 larger than the star's inner radius of 0.74, so the notches between the rays
  // end on a round face.
  s.outline = unite(rays, circle({0, 0}, 0.76));
  s.regions = {{"face", circle({0, 0}, 0.64)}};
  s.features = {{"eyes", eye_pair({0.22, 0.12}, 0.075)}, {"mouth", smile({0, 0.0}, 0.24, 0.035)}};
  return s;
}

// A crescent with a sleepy face looking left.
Silhouette moon() {
  Silhouette s;
  // Opposite the bite the crescent is 1.0 - (0.8 - 0.546) = 0.746 thick, where 0.546 is the
  // distance between the centres. Moving the second centre changes the room for the face and
  // bubbles.
  s.outline = crescent({0, 0}, 1.0, {-0.5, 0.22}, 0.8, 0.15);
  s.regions = {{"cheek", circle({0.3, -0.42}, 0.12)}};
  s.features = {{"eye", arc({0.42, 0.05}, 0.1, -2.8, -0.34, 0.03)},
                {"mouth", arc({0.28, -0.32}, 0.12, -2.6, -0.6, 0.03)}};
  return s;
}

// A round planet in a tilted ring.
Silhouette planet() {
  Silhouette s;
  const double tilt = 0.35;
  Sdf ball = circle({0, 0}, 0.72);
  // The hole's long half axis is 0.9 and the ball's radius 0.72, so a slit of up to 0.18 stays
  // open on each side; the ball fills the rest of the hole.
  Sdf ring = subtract(oval({0, 0}, 1.32, 0.44, tilt), oval({0, 0}, 0.9, 0.14, tilt));
  s.outline = unite(ball, ring, 0.04);
  // The ring passes in front of the lower half and behind the upper one.
  Sdf front = Sdf([tilt](V2 p) { return rotate(p, -tilt).y; });
  // `front` is negative below the ring's long axis, so its negation selects the upper side.
  // Removing the ball's upper part from the ring's region gives that part the ball's colour, which
  // makes the ring seem to pass behind.
  s.regions = {{"ring", subtract(ring, intersect(ball, Sdf([front](V2 p) { return -front(p); })))}};
  s.features = {{"eyes", eye_pair({0.2, 0.32}, 0.07)}};
  return s;
}

Silhouette monster() {
  Silhouette s;
  Sdf body = box({0, -0.1}, {0.74, 0.8}, 0.5);
  Sdf horns = mirror_x(taper({0.38, 0.55}, {0.66, 1.08}, 0.2, 0.13));
  Sdf arms = mirror_x(capsule({0.66, -0.05}, {1.02, 0.3}, 0.15));
  Sdf feet = mirror_x(oval({0.38, -0.94}, 0.28, 0.18));
  s.outline = unite({body, horns, arms, feet}, 0.08);
  s.regions = {{"horns", subtract(horns, grow(body, -0.04))}, {"belly", oval({0, -0.45}, 0.42, 0.32)}};
  // The third value is the height above the face. Both details stand on the same face, so the
  // pupil needs its 0.05 to show through the eye's 0.022.
  s.features = {{"eye", circle({0, 0.3}, 0.2), 0.022},
                {"pupil", circle({0.04, 0.27}, 0.09), 0.05},
                {"mouth", arc({0, 0.1}, 0.3, -2.3, -0.84, 0.04)}};
  return s;
}

// A small dinosaur walking to the right, plates along its back.
Silhouette dino() {
  Silhouette s;
  Sdf body = oval({-0.1, -0.2}, 0.8, 0.56);
  Sdf neck = capsule({0.38, -0.05}, {0.64, 0.55}, 0.28);
  Sdf head = oval({0.78, 0.66}, 0.4, 0.28, 0.1);
  Sdf tail = taper({-0.6, -0.25}, {-1.32, -0.5}, 0.34, 0.13);
  Sdf legs = unite(box({0.3, -0.72}, {0.16, 0.2}, 0.12), box({-0.42, -0.72}, {0.16, 0.2}, 0.12));
  std::vector<Sdf> plates;
  const V2 spots[] = {{-0.8, 0.14}, {-0.42, 0.4}, {-0.02, 0.46}, {0.3, 0.64}};
  for (V2 p : spots) plates.push_back(circle(p, 0.15));
  Sdf back = unite(plates);
  s.outline = unite({body, neck, head, tail, legs, back}, 0.08);
  // The plates are whole circles half sunk into the back. Their region leaves out the body shrunk
  // by 0.03, so the colour runs just past the visible joint.
  s.regions = {{"plates", subtract(back, grow(unite({body, neck, tail}, 0.08), -0.03))},
               {"belly", intersect(body, oval({0.05, -0.5}, 0.6, 0.3))}};
  s.features = {{"eye", circle({0.86, 0.74}, 0.065)}, {"smile", arc({0.92, 0.66}, 0.14, -1.9, -0.5, 0.028)}};
  return s;
}

Silhouette donut() {
  Silhouette s;
  s.outline = annulus({0, 0}, 0.66, 0.4);
  Sdf icing = Sdf([](V2 p) {
    double r = length(p), a = std::atan2(p.y, p.x);
    // The icing's edge waves between radius 0.86 and 0.98. The number of waves must be whole:
    // atan2 jumps by a full turn on the left side, and sin(7a) agrees on both sides of that jump.
    double outer = 0.92 + 0.06 * std::sin(7 * a);
    return std::max(r - outer, 0.36 - r);
  });
  s.regions = {{"icing", icing}};
  std::vector<Sdf> sprinkles;
  for (int k = 0; k < 7; ++k) {
    double a = 0.4 + 2 * kPi * k / 7;
    // Even sprinkles sit at radius 0.76 and odd ones at 0.58, inside the icing. Each is turned by
    // a different angle so that they look scattered, yet the result is the same on every run.
    V2 c = polar(k % 2 ? 0.58 : 0.76, a);
    V2 d = polar(0.07, a * 2.3 + k);
    sprinkles.push_back(capsule(c - d, c + d, 0.035));
  }
  s.features = {{"sprinkles", unite(sprinkles)}};
  return s;
}

Silhouette ufo() {
  Silhouette s;
  Sdf saucer = oval({0, -0.14}, 1.15, 0.42);
  Sdf dome = intersect(circle({0, 0.12}, 0.56), box({0, 0.5}, {0.7, 0.48}));
  Sdf lights = unite({circle({-0.55, -0.54}, 0.16), circle({0, -0.6}, 0.16), circle({0.55, -0.54}, 0.16)});
  Sdf antenna = unite(capsule({0, 0.6}, {0, 0.86}, 0.1), circle({0, 0.92}, 0.15), 0.04);
  s.outline = unite({saucer, dome, lights, antenna}, 0.08);
  s.regions = {{"dome", unite(intersect(circle({0, 0.12}, 0.5), box({0, 0.5}, {0.7, 0.44})), antenna)},
               {"lights", subtract(lights, grow(saucer, -0.03))}};
  s.features = {{"eyes", eye_pair({0.16, 0.3}, 0.07)}};
  return s;
}

// An arch of five bands standing on two clouds.
Silhouette rainbow() {
  Silhouette s;
  const V2 c{0, -0.45};
  const double inner = 0.38, band = 0.16;
  // Centre radius 0.38 + 2.5 * 0.16 = 0.78 and half width 0.4, so the arch runs from 0.38 to 1.18,
  // exactly five bands of 0.16. The box below trims its feet at y = -0.48.
  Sdf arch = arc(c, inner + 2.5 * band, 0, kPi, 2.5 * band);
  Sdf clouds =
      mirror_x(unite({circle({0.72, -0.5}, 0.26), circle({0.98, -0.55}, 0.22), circle({0.5, -0.58}, 0.2)}, 0.06));
  s.outline = unite(intersect(arch, box({0, 0.5}, {1.5, 0.98})), clouds, 0.06);
  s.regions = {{"clouds", clouds}};
  // Band 0 is the outermost: its middle is 0.38 + 4.5 * 0.16 = 1.1, so it covers 1.02 to 1.18, and
  // band 4 covers 0.38 to 0.54. The clouds were listed before the bands so that they hide the
  // ends.
  for (int k = 0; k < 5; ++k)
    s.regions.push_back({"band" + std::to_string(k), annulus(c, inner + band * (4.5 - k), band * 0.5)});
  return s;
}

// A cactus with two arms in a flower pot.
Silhouette cactus() {
  Silhouette s;
  Sdf trunk = capsule({0, -0.4}, {0, 0.72}, 0.42);
  Sdf left = unite(capsule({-0.3, -0.05}, {-0.74, -0.05}, 0.18), capsule({-0.74, -0.05}, {-0.74, 0.42}, 0.18), 0.06);
  Sdf right = unite(capsule({0.3, 0.2}, {0.74, 0.2}, 0.18), capsule({0.74, 0.2}, {0.74, 0.62}, 0.18), 0.06);
  Sdf pot = unite(polygon({{-0.56, -0.55}, {0.56, -0.55}, {0.42, -1.15}, {-0.42, -1.15}}, 0.12),
                  box({0, -0.52}, {0.66, 0.14}, 0.1));
  Sdf flower = circle({0.0, 1.16}, 0.17);
  s.outline = unite({trunk, left, right, pot, flower}, 0.06);
  s.regions = {{"pot", pot}, {"flower", circle({0.0, 1.16}, 0.21)}};
  s.features = {{"eyes", eye_pair({0.16, 0.3}, 0.065)}, {"mouth", smile({0, 0.2}, 0.12, 0.03)}};
  return s;
}

Silhouette mushroom() {
  Silhouette s;
  // The box cuts the large oval flat at y = 0.6 - 0.56 = 0.04, and the thin oval of the same width
  // gives the cut a rounded brim. The stem starts at y = 0, already inside that brim.
  Sdf cap = unite(intersect(oval({0, 0.1}, 1.08, 0.82), box({0, 0.6}, {1.2, 0.56})), oval({0, 0.06}, 1.08, 0.2), 0.05);
  Sdf stem = polygon({{-0.34, 0.0}, {0.34, 0.0}, {0.44, -0.95}, {-0.44, -0.95}}, 0.18);
  s.outline = unite(cap, stem, 0.1);
  s.regions = {{"spots", unite({circle({-0.55, 0.4}, 0.16), circle({0.05, 0.6}, 0.13), circle({0.55, 0.38}, 0.17),
                                circle({-0.12, 0.32}, 0.1)})},
               {"stem", subtract(stem, cap)}};
  s.features = {{"eyes", eye_pair({0.16, -0.35}, 0.065)}, {"mouth", smile({0, -0.45}, 0.12, 0.028)}};
  return s;
}

}  // namespace

// Stores the functions themselves, so an outline is built when its function is called and not
// while the table is filled. A new shape needs its own key here to be found.
void add_cartoon_shapes(ShapeTable& t) {
  t["robot"] = robot;
  t["ghost"] = ghost;
  t["alien"] = alien;
  t["rocket"] = rocket;
  t["icecream"] = icecream;
  t["cupcake"] = cupcake;
  t["cloud"] = cloud;
  t["sun"] = sun;
  t["moon"] = moon;
  t["planet"] = planet;
  t["monster"] = monster;
  t["dino"] = dino;
  t["donut"] = donut;
  t["ufo"] = ufo;
  t["rainbow"] = rainbow;
  t["cactus"] = cactus;
  t["mushroom"] = mushroom;
}

}  // namespace modelgen
