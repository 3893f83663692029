// The cross-promotion icons: one app-icon square per position of the games list, with the
// game's emblem and its name. Emblems are drawn in a frame where -1..1 spans the emblem.
#include <string>

#include "icongen/motifs.h"
#include "icongen/pictures.h"

namespace icongen {

namespace {

using namespace palette;

// Both the canvas side and, halved, the scale of the icon's frame. Shapes placed through the frame
// follow a change here, but the label's shadow in draw_icon is shifted and blurred by a fixed 1
// pixel and would not.
constexpr int kIconPixels = 256;

// Drawn from the bottom up, with y growing downward, so each stone overlaps the one below. The
// lowest starts at y 0.3 and the middle one ends at 0.35; the middle one starts at -0.15 and the
// top one ends at -0.13. Moving a stone means keeping these small overlaps, or a gap opens in the
// stack.
void pebblestack(const Pen& pen, Fonts&) {
  puffy(pen, Shape::ellipse({0, 0.6f}, {0.8f, 0.3f}), rgb(0xA9B6CC));
  puffy(pen, Shape::ellipse({0.05f, 0.1f}, {0.6f, 0.25f}), rgb(0xE2CDB5));
  puffy(pen, Shape::ellipse({-0.04f, -0.33f}, {0.42f, 0.2f}), rgb(0x9EDCC6));
  pen.fill(Shape::curve({-0.04f, -0.5f}, {-0.02f, -0.66f}, {0.06f, -0.8f}, 0.06f), rgb(0x4DB870));
  pen.fill(Shape::tapered({0.06f, -0.78f}, 0.02f, {0.3f, -0.9f}, 0.1f), rgb(0x6BD28A));
  pen.fill(Shape::tapered({0.02f, -0.72f}, 0.02f, {-0.2f, -0.86f}, 0.08f), rgb(0x6BD28A));
  face(pen, {0, 0.6f}, 0.62f);
  smile(pen, {0, 0.66f}, 0.62f);
}

void cloudnap(const Pen& pen, Fonts& fonts) {
  // Joined into one shape before shading, so the lobes don't show as separate balls. The box
  // reaches down to y 0.54, below the circles, which end at 0.5, 0.4 and 0.5, and that keeps the
  // base flat.
  Shape cloud = Shape::circle({-0.42f, 0.12f}, 0.38f) | Shape::circle({0.04f, -0.1f}, 0.5f) |
                Shape::circle({0.48f, 0.14f}, 0.36f) | Shape::box({0, 0.32f}, {0.82f, 0.22f}, 0.22f);
  puffy(pen, cloud, rgb(0xF7F8FF));
  face(pen, {0, 0.16f}, 0.8f, true);
  smile(pen, {0, 0.3f}, 0.6f);
  pen.fill(text_at(pen, fonts, "z", {0.62f, -0.6f}, 0.3f, 0.4f), kWhite);
  pen.fill(text_at(pen, fonts, "z", {0.9f, -0.9f}, 0.22f, 0.4f), with_alpha(kWhite, 0.8f));
  // A crescent is left where the second circle, smaller and shifted up and right, is cut from the
  // first.
  pen.fill(Shape::circle({-0.7f, -0.7f}, 0.2f) - Shape::circle({-0.6f, -0.78f}, 0.17f), rgb(0xFFE58A));
}

void teacup(const Pen& pen, Fonts&) {
  puffy(pen, Shape::ellipse({0, 0.66f}, {0.88f, 0.18f}), kCream);
  Shape handle = Shape::circle({0.64f, 0.06f}, 0.2f).outline(0.1f);
  Shape cup = Shape::polygon({{-0.62f, -0.28f}, {0.62f, -0.28f}, {0.44f, 0.52f}, {-0.44f, 0.52f}}).grown(0.08f);
  Color pink = rgb(0xFF9DBE);
  // The ring goes down before the cup, which then hides its left part and leaves only the handle's
  // loop showing.
  pen.fill(handle, darker(pink, 0.08f));
  puffy(pen, cup, pink);
  pen.fill(Shape::ellipse({0, -0.3f}, {0.62f, 0.12f}), rgb(0xB8754A));
  // Uses the same ellipse as the drink's surface, so the lighter ring sits exactly on its edge.
  // The two must be moved or resized together.
  pen.fill(Shape::ellipse({0, -0.3f}, {0.62f, 0.12f}).outline(0.05f), lighter(pink, 0.5f));
  pen.fill(Shape::heart({0, 0.16f}, 0.3f), with_alpha(kWhite, 0.9f));
  for (float x : {-0.22f, 0.18f})
    pen.fill(Shape::curve({x, -0.5f}, {x - 0.2f, -0.72f}, {x + 0.04f, -0.96f}, 0.08f), with_alpha(kWhite, 0.85f));
}

void snailpost(const Pen& pen, Fonts&) {
  Color body = rgb(0xA6E38C);
  Shape foot = Shape::capsule({-0.78f, 0.52f}, {0.8f, 0.56f}, 0.17f) | Shape::circle({-0.68f, 0.3f}, 0.22f);
  // The stalks are drawn before the body, which hides their feet, and the eyes after it. Both
  // loops repeat x * 1.1 - 0.02, so an eye lands on its stalk: -0.78 gives -0.878 in each. Change
  // the formula in both places.
  for (float x : {-0.78f, -0.56f})
    pen.fill(Shape::capsule({x, 0.2f}, {x * 1.1f - 0.02f, -0.2f}, 0.035f), darker(body, 0.1f));
  puffy(pen, foot, body);
  for (float x : {-0.78f, -0.56f}) pen.fill(Shape::circle({x * 1.1f - 0.02f, -0.22f}, 0.07f), kInk);
  smile(pen, {-0.7f, 0.36f}, 0.5f);
  pen.fill(Shape::ellipse({-0.56f, 0.34f}, {0.06f, 0.035f}), with_alpha(kRose, 0.5f));
  puffy(pen, Shape::circle({0.14f, -0.02f}, 0.56f), rgb(0xFFB27A));
  std::vector<Vec2> spiral;
  // Winds inward for 1.1 turns, with the radius falling from 0.42 to about 0.02 as t reaches 2.2
  // pi, or 6.9. It would cross zero near t = 7.24 and come out on the far side, so more turns need
  // a smaller step than 0.058.
  for (int i = 0; i <= 40; ++i) {
    float t = float(i) / 40.f * 2.2f * kPi;
    float r = 0.42f - 0.058f * t;
    spiral.push_back(Vec2{0.14f, -0.02f} + direction(t + 1.2f) * r);
  }
  pen.fill(Shape::polyline(spiral, 0.07f), with_alpha(darker(rgb(0xFFB27A), 0.3f), 0.7f));
  // The envelope, its shadow and its flap are all placed from this point, so moving it carries the
  // whole letter along.
  Vec2 letter{0.54f, -0.64f};
  Shape envelope = Shape::box(letter, {0.3f, 0.2f}, 0.05f);
  pen.shadow(envelope, {0, 0.03f}, 0.03f, kShadow);
  pen.fill(envelope, kWhite);
  pen.fill(
      Shape::polyline({letter + Vec2{-0.24f, -0.14f}, letter + Vec2{0, 0.04f}, letter + Vec2{0.24f, -0.14f}}, 0.05f),
      kRose);
}

void lantern(const Pen& pen, Fonts&) {
  // The glow fades to zero alpha at 0.95, the circle's own radius, so the circle leaves no visible
  // edge. Keep the two radii equal.
  pen.fill(Shape::circle({0, 0.05f}, 0.95f),
           Paint::radial({0, 0.05f}, 0.95f, {{0, rgb(0xFFE08A, 0.6f)}, {1, rgb(0xFFE08A, 0)}}));
  pen.fill(Shape::capsule({0, -0.72f}, {0, -1.f}, 0.03f), rgb(0x7A4A2A));
  Color red = rgb(0xFF6B5A);
  Shape body = Shape::ellipse({0, 0.05f}, {0.62f, 0.68f});
  puffy(pen, body, red);
  // The ribs keep the body's full height of 0.68 and differ only in width, so they meet at its top
  // and bottom. Half of each outline's thickness would stick out there without the cut to the
  // body.
  for (float rx : {0.42f, 0.2f})
    pen.fill(Shape::ellipse({0, 0.05f}, {rx, 0.68f}).outline(0.04f) & body, with_alpha(darker(red, 0.3f), 0.4f));
  pen.fill(Shape::capsule({0, -0.63f}, {0, 0.73f}, 0.02f), with_alpha(darker(red, 0.3f), 0.4f));
  // These come after the ribs and the centre line because they cover the line's ends: it runs from
  // -0.63 to 0.73, and the two boxes span -0.74 to -0.58 and 0.68 to 0.84.
  for (float y : {-0.66f, 0.76f}) puffy(pen, Shape::box({0, y}, {0.3f, 0.08f}, 0.04f), kGold, 0.02f);
  for (float x : {-0.08f, 0.f, 0.08f}) pen.fill(Shape::capsule({x * 0.5f, 0.84f}, {x, 1.f}, 0.03f), kGold);
  gloss(pen, {0, 0.05f}, 0.6f, 0.6f);
  sparkle(pen, {-0.8f, -0.5f}, 0.13f, kWhite);
  sparkle(pen, {0.82f, 0.55f}, 0.09f, kWhite);
}

void hexhoney(const Pen& pen, Fonts&) {
  Color honey = rgb(0xFFC23D);
  std::vector<Vec2> cells = {{0, 0}};
  // Six cells at 60 degree steps around the middle one, the first straight up. The distance of
  // 0.56 is twice the 0.28 radius used for each hexagon below, so a new cell size needs a new
  // distance.
  for (int i = 0; i < 6; ++i) cells.push_back(direction(radians(-90 + 60.f * float(i))) * 0.56f);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    Shape hex = Shape::regular(cells[i], 0.28f, 6, 0).grown(0.02f);
    // Indexes 0, 3 and 6 are darker: the middle cell and the ones at 30 and 210 degrees, which lie
    // opposite each other and make a diagonal stripe.
    Color c = i % 3 == 0 ? darker(honey, 0.08f) : honey;
    puffy(pen, hex, c, 0.03f);
    gloss(pen, cells[i], 0.26f, 0.55f);
  }
  pen.fill(Shape::tapered({0.0f, 0.8f}, 0.05f, {0.0f, 0.98f}, 0.1f), darker(honey, 0.05f));
  Vec2 bee{0.64f, -0.7f};
  // The side factor mirrors both the offset and the turn. The wings are drawn before the body so
  // that it covers their roots.
  for (float side : {-1.f, 1.f}) {
    Vec2 wing = bee + Vec2{0.07f * side, -0.17f};
    pen.fill(Shape::ellipse(wing, {0.09f, 0.12f}).turned(radians(30 * side), wing), with_alpha(kWhite, 0.9f));
  }
  Shape body = Shape::ellipse(bee, {0.24f, 0.17f});
  puffy(pen, body, rgb(0xFFE14D), 0.03f);
  // The stripes are taller than the body, 0.2 against 0.17 in half height, and are trimmed to it
  // so that they end on its curve.
  for (float x : {-0.02f, 0.12f})
    pen.fill(Shape::box(bee + Vec2{x, 0}, {0.035f, 0.2f}) & body, with_alpha(kInk, 0.85f));
  pen.fill(Shape::circle(bee + Vec2{-0.14f, -0.03f}, 0.03f), kInk);
}

void yarnwhirl(const Pen& pen, Fonts&) {
  Color wool = rgb(0xFF8FC6);
  pen.fill(Shape::capsule({0.3f, -0.95f}, {0.9f, 0.2f}, 0.04f), rgb(0xC9A27A));
  pen.fill(Shape::capsule({0.6f, -1.f}, {0.75f, 0.25f}, 0.04f), rgb(0xC9A27A));
  Shape ball = Shape::circle({0, 0.05f}, 0.7f);
  puffy(pen, ball, wool);
  Color strand = with_alpha(darker(wool, 0.22f), 0.55f);
  // Strands are rings centred outside the ball and trimmed to it, so only an arc of each shows.
  // From this centre the ball lies between about 0.47 and 1.87 away, so a radius outside that
  // range would miss it. The second set does the same from the opposite side, where the range
  // starts near 0.33.
  for (float r : {0.5f, 0.8f, 1.1f}) pen.fill(Shape::circle({-0.9f, 0.8f}, r).outline(0.05f) & ball, strand);
  for (float r : {0.45f, 0.75f}) pen.fill(Shape::circle({0.8f, -0.6f}, r).outline(0.05f) & ball, strand);
  pen.fill(Shape::curve({0.5f, 0.55f}, {0.8f, 0.95f}, {0.98f, 0.6f}, 0.06f), wool);
  gloss(pen, {0, 0.05f}, 0.7f, 0.5f);
}

void kitewhistle(const Pen& pen, Fonts&) {
  Vec2 top{0, -0.92f}, right{0.56f, -0.18f}, bottom{0, 0.52f}, left{-0.56f, -0.18f}, mid{0, -0.18f};
  pen.fill(Shape::curve(bottom, {0.45f, 0.8f}, {0.1f, 1.f}, 0.04f), kWhite);
  for (Vec2 at : {Vec2{0.28f, 0.74f}, Vec2{0.2f, 0.94f}}) {
    pen.fill(Shape::polygon({at, at + Vec2{-0.14f, -0.08f}, at + Vec2{-0.12f, 0.08f}}).grown(0.02f), kRose);
    pen.fill(Shape::polygon({at, at + Vec2{0.14f, -0.08f}, at + Vec2{0.12f, 0.08f}}).grown(0.02f), kRose);
  }
  Shape kite = Shape::polygon({top, right, bottom, left}).grown(0.04f);
  pen.shadow(kite, {0, 0.05f}, 0.05f, kShadow);
  const Vec2 corners[] = {top, right, bottom, left};
  const Color colors[] = {kLemon, kSky, kMint, kPink};
  // Each panel is a triangle from the middle through two neighbouring corners, pushed out to one
  // and a half times their distance and trimmed by the kite. The overshoot lets the colour fill
  // the kite's 0.04 of growth: the right corner goes from x 0.56 to 0.84. The remainder by 4 joins
  // the last corner back to the top.
  for (int i = 0; i < 4; ++i)
    pen.fill(kite & Shape::polygon({mid, corners[i] * 1.5f + mid * -0.5f, corners[(i + 1) % 4] * 1.5f + mid * -0.5f}),
             colors[i]);
  pen.fill(kite, Paint::linear(top, bottom, {{0, with_alpha(kWhite, 0.35f)}, {0.6f, with_alpha(kWhite, 0)}}));
  pen.fill(Shape::capsule(top, bottom, 0.025f) | Shape::capsule(left, right, 0.025f), with_alpha(kWhite, 0.85f));
}

void donut(const Pen& pen, Fonts&) {
  Shape hole = Shape::circle({0, 0}, 0.27f);
  puffy(pen, Shape::circle({0, 0}, 0.78f) - hole, rgb(0xF0BE78));
  std::vector<Shape> drips = {Shape::circle({0, 0}, 0.6f)};
  // Nine drips at 40 degree steps sit on the icing's 0.6 edge. Their radii alternate between 0.1
  // and 0.13, so they reach 0.7 or 0.73 and stay inside the dough's 0.78. As nine is odd, the
  // first and last drips are neighbours of equal size.
  for (int i = 0; i < 9; ++i)
    drips.push_back(Shape::circle(direction(radians(15 + 40.f * float(i))) * 0.6f, 0.1f + 0.03f * float(i % 2)));
  Shape icing = Shape::unite(drips) - Shape::circle({0, 0}, 0.34f);
  Color pink = rgb(0xFF8FB8);
  pen.fill(icing,
           Paint::radial({-0.3f, -0.35f}, 1.2f, {{0, lighter(pink, 0.35f)}, {0.6f, pink}, {1, darker(pink, 0.1f)}}));
  const Color sprinkles[] = {kWhite, kLemon, kSky, kMint, kLavender};
  Scatter scatter(9);
  for (int i = 0; i < 26; ++i) {
    Vec2 at = direction(scatter.next(0, 2 * kPi)) * scatter.next(0.4f, 0.62f);
    // Taken before the test below, so a skipped sprinkle uses up as many random numbers as a drawn
    // one and a change to the icing does not shift the sprinkles after it.
    float turn = scatter.next(0, kPi);
    // Distance is negative inside a shape, so this keeps only centres at least 0.06 deep in the
    // icing. A point at radius 0.62 between two drips is beyond the 0.6 edge and is skipped, so
    // fewer than 26 sprinkles may appear.
    if (icing.distance(at) > -0.06f) continue;
    pen.fill(Shape::capsule(at - direction(turn) * 0.05f, at + direction(turn) * 0.05f, 0.025f), sprinkles[i % 5]);
  }
  pen.fill(Shape::arc({0, 0}, 0.66f, radians(-125), radians(25), 0.06f), with_alpha(kWhite, 0.55f));
}

void jellybob(const Pen& pen, Fonts&) {
  puffy(pen, Shape::ellipse({0, 0.7f}, {0.92f, 0.18f}), kWhite, 0.04f);
  Color jelly = rgb(0x86E07E);
  // The wide, flat ellipse is melted into the bottom of the box, which makes the jelly spread
  // where it meets the plate.
  Shape body = Shape::box({0, 0.12f}, {0.62f, 0.52f}, 0.3f).blend(Shape::ellipse({0, 0.62f}, {0.7f, 0.1f}), 0.15f);
  pen.fill(body, Paint::linear({0, -0.4f}, {0, 0.7f}, {{0, lighter(jelly, 0.35f)}, {1, darker(jelly, 0.12f)}}));
  pen.fill(Shape::capsule({-0.42f, -0.14f}, {-0.42f, 0.26f}, 0.07f), with_alpha(kWhite, 0.55f));
  face(pen, {0.04f, 0.12f}, 0.8f);
  smile(pen, {0.04f, 0.24f}, 0.8f);
  pen.fill(Shape::curve({0.12f, -0.52f}, {0.16f, -0.74f}, {0.34f, -0.86f}, 0.05f), rgb(0x4E9A4A));
  // Drawn after the stem because it hides the stem's lower end, which starts almost at this
  // centre.
  bubble(pen, {0.1f, -0.52f}, 0.17f, rgb(0xFF4F6A));
}

// Draws one upright sock around the origin; the caller's frame places and tilts it. Stripes, toe
// and heel are larger than the parts they mark and are trimmed to the joined outline. The cuff
// comes last and covers the top of the leg.
void sock(const Pen& pen, Color color, Color stripe) {
  Shape leg = Shape::box({0, -0.28f}, {0.2f, 0.44f}, 0.08f);
  Shape foot = Shape::capsule({0, 0.1f}, {0.32f, 0.2f}, 0.2f);
  Shape whole = leg.blend(foot, 0.12f);
  puffy(pen, whole, color, 0.04f);
  for (float y : {-0.42f, -0.22f}) pen.fill(Shape::box({0, y}, {0.3f, 0.05f}) & whole, stripe);
  pen.fill(Shape::circle({0.44f, 0.22f}, 0.16f) & whole, with_alpha(stripe, 0.85f));
  pen.fill(Shape::circle({-0.12f, 0.2f}, 0.14f) & whole, with_alpha(stripe, 0.85f));
  puffy(pen, Shape::box({0, -0.68f}, {0.22f, 0.09f}, 0.06f), lighter(color, 0.6f), 0.0f);
}

void sockmatch(const Pen& pen, Fonts&) {
  sock(pen.frame({-0.36f, 0.08f}, 1.f, radians(-14)), rgb(0xFF9DBE), kWhite);
  sock(pen.frame({0.34f, 0}, 1.f, radians(12)), rgb(0x8EC9FF), rgb(0xFFE27A));
  pen.fill(Shape::heart({0, -0.78f}, 0.3f), kRose);
}

void petalpuff(const Pen& pen, Fonts&) {
  pen.fill(Shape::curve({0, 0.3f}, {-0.1f, 0.7f}, {0.06f, 1.f}, 0.1f), rgb(0x5CC46E));
  pen.fill(Shape::tapered({-0.02f, 0.7f}, 0.03f, {-0.42f, 0.6f}, 0.13f), rgb(0x74D585));
  Vec2 c{0, -0.16f};
  const Color petals[] = {kPink, kLavender, kPink, kPeach, kPink, kLavender};
  // Petals 0.44 from the centre at 60 degree steps are also 0.44 apart, less than twice their 0.27
  // radius, so each overlaps the one before. The middle ball is drawn after them and reaches 0.26,
  // past their inner edge at 0.17, so no hole is left.
  for (int i = 0; i < 6; ++i) bubble(pen, c + direction(radians(-90 + 60.f * float(i))) * 0.44f, 0.27f, petals[i]);
  bubble(pen, c, 0.26f, kLemon);
  face(pen, c + Vec2{0, 0.01f}, 0.38f);
}

void pinewick(const Pen& pen, Fonts&) {
  puffy(pen, Shape::box({0, 0.78f}, {0.12f, 0.16f}, 0.04f), rgb(0xA0693F), 0.03f);
  const float ys[] = {0.28f, -0.12f, -0.46f};
  const float rs[] = {0.66f, 0.54f, 0.42f};
  // Tiers go from the lowest and widest to the highest and narrowest, each covering the top of the
  // one below. The two arrays are read by the same index, so a new tier needs an entry in both and
  // a higher loop limit.
  for (int i = 0; i < 3; ++i) {
    Shape tier = Shape::regular({0, ys[i]}, rs[i], 3).grown(0.06f);
    puffy(pen, tier, i % 2 ? rgb(0x49B87A) : rgb(0x3FA56C), 0.04f);
    pen.fill(tier & Shape::box({0, ys[i] - rs[i] * 0.78f}, {0.4f, rs[i] * 0.2f}), with_alpha(kWhite, 0.85f));
  }
  const Vec2 baubles[] = {{-0.3f, 0.48f}, {0.26f, 0.4f}, {0.06f, 0.08f}, {-0.18f, -0.24f}, {0.2f, -0.3f}};
  const Color colors[] = {kRose, kLemon, kSky, kLemon, kRose};
  for (int i = 0; i < 5; ++i) bubble(pen, baubles[i], 0.08f, colors[i]);
  puffy(pen, Shape::star({0, -0.86f}, 0.2f, 0.09f, 5).grown(0.02f), kGold, 0.02f);
}

void cometcurl(const Pen& pen, Fonts&) {
  const Color tails[] = {kLemon, kPink, kSky};
  for (int i = 0; i < 3; ++i) {
    // Fans the three tips around the middle one: i - 1 gives -1, 0 and 1, so they end at (-1.1,
    // 0.96), (-0.86, 0.84) and (-0.62, 0.72). All start at one point, which the star covers later.
    Vec2 end = Vec2{-0.86f, 0.84f} + Vec2{0.24f, -0.12f} * float(i - 1);
    Shape tail = Shape::tapered({0.28f, -0.24f}, 0.2f, end, 0.03f);
    pen.fill(tail,
             Paint::linear({0.28f, -0.24f}, end, {{0, with_alpha(tails[i], 0.95f)}, {1, with_alpha(tails[i], 0.1f)}}));
  }
  Shape star = Shape::star({0.34f, -0.3f}, 0.5f, 0.24f, 5).grown(0.06f);
  puffy(pen, star, kGold);
  face(pen, {0.34f, -0.24f}, 0.36f);
  smile(pen, {0.34f, -0.18f}, 0.4f);
  sparkle(pen, {-0.6f, -0.62f}, 0.13f, kWhite);
  sparkle(pen, {0.8f, 0.56f}, 0.1f, kWhite);
}

void moonmilk(const Pen& pen, Fonts&) {
  // The cut leaves a crescent that is thickest at the lower left. The face has to stay on it: its
  // centre is about 0.86 from the cut's centre, outside the cut's radius of 0.62.
  Shape moon = Shape::circle({-0.06f, 0.02f}, 0.74f) - Shape::circle({0.34f, -0.24f}, 0.62f);
  puffy(pen, moon, rgb(0xFFEB9A));
  face(pen, {-0.4f, 0.2f}, 0.42f, true);
  for (Vec2 at : {Vec2{0.52f, 0.42f}, Vec2{0.72f, 0.72f}})
    pen.fill(Shape::tapered(at + Vec2{0, -0.08f}, 0.01f, at, 0.06f), kWhite);
  sparkle(pen, {0.52f, -0.64f}, 0.15f, kWhite);
  sparkle(pen, {0.86f, -0.12f}, 0.1f, rgb(0xFFEB9A));
  sparkle(pen, {0.2f, 0.1f}, 0.08f, kWhite);
}

void nestwarm(const Pen& pen, Fonts&) {
  Color straw = rgb(0xC08A5A);
  // The nest is drawn in two parts so that the eggs sit in it: this back part first, then the
  // eggs, then the front. The front begins at y 0.32 and hides the eggs' lower ends at 0.38 and
  // 0.34.
  pen.fill(Shape::ellipse({0, 0.38f}, {0.86f, 0.3f}), darker(straw, 0.25f));
  puffy(pen, Shape::ellipse({-0.26f, -0.02f}, {0.3f, 0.4f}), kCream, 0.03f);
  Shape egg = Shape::ellipse({0.26f, -0.1f}, {0.32f, 0.44f});
  puffy(pen, egg, rgb(0xA8DBFF), 0.03f);
  pen.fill(Shape::heart({0.26f, -0.08f}, 0.26f), kRose);
  Shape front = Shape::ellipse({0, 0.5f}, {0.9f, 0.32f}) & Shape::box({0, 0.66f}, {1.f, 0.34f});
  puffy(pen, front, straw, 0.04f);
  for (float r : {0.3f, 0.5f, 0.7f})
    pen.fill(Shape::circle({0, 0.3f + r * 0.4f}, r).outline(0.04f) & front, with_alpha(darker(straw, 0.25f), 0.5f));
  sparkle(pen, {-0.72f, -0.6f}, 0.12f, kWhite);
}

void twirltop(const Pen& pen, Fonts&) {
  for (float side : {-1.f, 1.f})
    pen.fill(Shape::arc({0, 0.1f}, 0.95f, side > 0 ? 0 : kPi, radians(24), 0.06f), with_alpha(kWhite, 0.8f));
  // Everything on the toy is drawn through this frame, tilted by 10 degrees, while the motion arcs
  // above use the untilted pen and stay level.
  Pen top = pen.frame({0, 0}, 1.f, radians(10));
  top.fill(Shape::capsule({0, -0.3f}, {0, -0.84f}, 0.09f), rgb(0xA0693F));
  Shape body = Shape::ellipse({0, -0.1f}, {0.72f, 0.3f})
                   .blend(Shape::polygon({{-0.6f, 0}, {0.6f, 0}, {0, 0.84f}}).grown(0.04f), 0.2f);
  puffy(top, body, kPink, 0.05f);
  top.fill(body & Shape::box({0, 0.06f}, {1.f, 0.1f}), kLemon);
  top.fill(body & Shape::box({0, 0.42f}, {1.f, 0.1f}), kMint);
  top.fill(Shape::ellipse({0, -0.16f}, {0.62f, 0.18f}),
           Paint::linear({0, -0.34f}, {0, 0.02f}, {{0, lighter(kPink, 0.5f)}, {1, lighter(kPink, 0.15f)}}));
  top.fill(Shape::circle({0, -0.16f}, 0.12f), rgb(0xA0693F));
  top.fill(Shape::circle({0, 0.86f}, 0.05f), kInk);
  gloss(top, {-0.1f, -0.02f}, 0.6f, 0.45f);
}

// Draws a cube seen from a corner. The six outer points lie s from c at 60 degree steps (0.87 and
// 0.5 are the cosine and sine of 30 degrees), and the three faces meet at c, lit from above:
// lighter on top, plain on the left, darker on the right.
void cube(const Pen& pen, Vec2 c, float s, Color color) {
  Vec2 up{0, -s}, down{0, s}, ul{-0.87f * s, -0.5f * s}, ur{0.87f * s, -0.5f * s}, dl{-0.87f * s, 0.5f * s},
      dr{0.87f * s, 0.5f * s};
  Shape whole = Shape::polygon({c + up, c + ur, c + dr, c + down, c + dl, c + ul}).grown(0.04f);
  pen.shadow(whole, {0, 0.04f}, 0.04f, kShadow);
  pen.fill(whole & Shape::polygon({c + up, c + ur, c, c + ul}).grown(0.04f), lighter(color, 0.45f));
  pen.fill(whole & Shape::polygon({c + ul, c, c + down, c + dl}).grown(0.0f), color);
  pen.fill(whole & Shape::polygon({c, c + ur, c + dr, c + down}).grown(0.0f), darker(color, 0.15f));
  pen.fill(Shape::circle(c + Vec2{0, -0.5f * s}, 0.05f), with_alpha(kWhite, 0.9f));
}

void sugarkeep(const Pen& pen, Fonts&) {
  cube(pen, {-0.42f, 0.38f}, 0.46f, kPink);
  cube(pen, {0.42f, 0.38f}, 0.46f, kSky);
  // Drawn last so that it stands in front of the seam between the lower two; its lowest point, at
  // y 0.16, is below their top points at -0.08.
  cube(pen, {0, -0.3f}, 0.46f, kLemon);
  sparkle(pen, {0.72f, -0.72f}, 0.13f, kWhite);
}

void fishbowl(const Pen& pen, Fonts&) {
  // The box cuts the circle off at y -0.54, the height where the rim ellipse is drawn further
  // down. Move both together to keep the rim on the opening.
  Shape bowl = Shape::circle({0, 0.12f}, 0.8f) - Shape::box({0, -0.9f}, {1.f, 0.36f});
  pen.shadow(bowl, {0, 0.05f}, 0.05f, kShadow);
  pen.fill(bowl, with_alpha(kWhite, 0.35f));
  // The water is a slightly smaller circle cut level at y -0.18. The gradient below runs from that
  // surface to the circle's bottom at 0.84, so a new water level needs a new start point there
  // too.
  Shape water = Shape::circle({0, 0.12f}, 0.72f) & Shape::box({0, 0.5f}, {1.f, 0.68f});
  pen.fill(water, Paint::linear({0, -0.18f}, {0, 0.84f}, {{0, rgb(0x8FDBFF)}, {1, rgb(0x3E9BE8)}}));
  Color orange = rgb(0xFF8A3D);
  Shape fish = Shape::ellipse({-0.06f, 0.34f}, {0.3f, 0.2f}) |
               Shape::polygon({{0.16f, 0.34f}, {0.46f, 0.16f}, {0.46f, 0.52f}}).grown(0.03f);
  puffy(pen, fish, orange, 0.0f);
  pen.fill(Shape::circle({-0.2f, 0.3f}, 0.045f), kInk);
  bubble(pen, {-0.3f, -0.02f}, 0.08f, rgb(0xD8F4FF));
  bubble(pen, {-0.42f, -0.3f}, 0.06f, rgb(0xD8F4FF));
  pen.fill(Shape::ellipse({0, -0.54f}, {0.5f, 0.07f}).outline(0.05f), with_alpha(kWhite, 0.9f));
  pen.fill(Shape::arc({0, 0.12f}, 0.66f, radians(-140), radians(20), 0.06f), with_alpha(kWhite, 0.7f));
}

void mushmellow(const Pen& pen, Fonts&) {
  puffy(pen, Shape::box({0, 0.48f}, {0.34f, 0.42f}, 0.18f), kCream, 0.04f);
  face(pen, {0, 0.46f}, 0.5f);
  smile(pen, {0, 0.54f}, 0.5f);
  // The ellipse is cut at y 0.2 for a flat underside, and the capsule melted in along 0.16 softens
  // that edge. The cap is painted after the stem, whose top at 0.06 it covers, while the face at
  // 0.46 stays clear.
  Shape cap = Shape::ellipse({0, -0.08f}, {0.86f, 0.62f}) & Shape::box({0, -0.3f}, {1.f, 0.5f});
  cap = cap.grown(0.0f).blend(Shape::capsule({-0.76f, 0.16f}, {0.76f, 0.16f}, 0.06f), 0.1f);
  Color red = rgb(0xFF6172);
  puffy(pen, cap, red, 0.05f);
  for (Vec2 at : {Vec2{-0.44f, -0.2f}, Vec2{0.06f, -0.44f}, Vec2{0.46f, -0.14f}, Vec2{-0.06f, -0.02f}})
    bubble(pen, at, 0.12f, rgb(0xFFF4F0));
}

void buttonbramble(const Pen& pen, Fonts&) {
  // All measures inside are fractions of r, so one helper serves both buttons. The four holes sit
  // 0.24 r from the centre on each axis.
  auto button = [&](Vec2 c, float r, Color color) {
    puffy(pen, Shape::circle(c, r), color);
    pen.fill(Shape::circle(c, r * 0.78f).outline(r * 0.06f), with_alpha(darker(color, 0.25f), 0.45f));
    for (Vec2 d : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{1, 1}})
      pen.fill(Shape::circle(c + d * (r * 0.24f), r * 0.13f), darker(color, 0.35f));
  };
  button({0.44f, -0.4f}, 0.4f, kLavender);
  Vec2 c{-0.1f, 0.14f};
  float r = 0.66f;
  button(c, r, rgb(0xFF8FAE));
  // The crossed threads repeat the helper's 0.24 r, so they run from hole to hole: with r = 0.66
  // they end about 0.16 out on each axis. If the holes move, these must follow.
  pen.fill(Shape::capsule(c + Vec2{-1, -1} * (r * 0.24f), c + Vec2{1, 1} * (r * 0.24f), 0.04f) |
               Shape::capsule(c + Vec2{1, -1} * (r * 0.24f), c + Vec2{-1, 1} * (r * 0.24f), 0.04f),
           kWhite);
  pen.fill(Shape::capsule({0.46f, 0.88f}, {0.94f, 0.3f}, 0.035f), rgb(0xD7DCE6));
  pen.fill(Shape::ellipse({0.9f, 0.35f}, {0.03f, 0.07f}).turned(radians(40), {0.9f, 0.35f}), rgb(0x8E96A6));
  gloss(pen, c, r, 0.5f);
}

void ribbonreel(const Pen& pen, Fonts&) {
  Color ribbon = rgb(0xFF6F9E);
  for (float side : {-1.f, 1.f}) {
    Shape tail = Shape::polygon({{0.06f * side, 0.08f},
                                 {0.5f * side, 0.86f},
                                 {0.32f * side, 0.78f},
                                 {0.2f * side, 0.92f},
                                 {-0.06f * side, 0.12f}})
                     .grown(0.03f);
    puffy(pen, tail, darker(ribbon, 0.08f), 0.04f);
    Vec2 at{0.42f * side, -0.14f};
    Shape loop = Shape::ellipse(at, {0.44f, 0.28f}).turned(radians(22 * side), at);
    // Turned around the loop's centre, not its own, so the opening keeps its place inside the
    // tilted loop when it is cut out.
    Shape inner = Shape::ellipse(at + Vec2{0.06f * side, 0}, {0.24f, 0.12f}).turned(radians(22 * side), at);
    puffy(pen, loop - inner, ribbon, 0.04f);
  }
  // The knot comes last, over the point where the two loops and both tails meet.
  puffy(pen, Shape::box({0, -0.06f}, {0.16f, 0.18f}, 0.08f), lighter(ribbon, 0.1f), 0.03f);
  sparkle(pen, {0.72f, -0.72f}, 0.12f, kWhite);
  sparkle(pen, {-0.76f, 0.56f}, 0.09f, kWhite);
}

void acornamble(const Pen& pen, Fonts&) {
  Color nut = rgb(0xE09A58);
  Shape body =
      Shape::ellipse({0, 0.2f}, {0.52f, 0.54f}).blend(Shape::tapered({0, 0.56f}, 0.18f, {0, 0.88f}, 0.03f), 0.1f);
  puffy(pen, body, nut);
  face(pen, {0, 0.26f}, 0.5f);
  smile(pen, {0, 0.34f}, 0.5f);
  Color cap = rgb(0x9C6236);
  Shape top = (Shape::ellipse({0, -0.26f}, {0.66f, 0.36f}) & Shape::box({0, -0.45f}, {1.f, 0.33f})) |
              Shape::capsule({-0.6f, -0.13f}, {0.6f, -0.13f}, 0.1f);
  puffy(pen, top, cap, 0.04f);
  for (int row = 0; row < 2; ++row)
    for (int i = -2; i <= 2; ++i) {
      // The second row is shifted by 0.1, half the spacing, so the dots are staggered.
      Vec2 at{0.2f * float(i) + (row ? 0.1f : 0.f), -0.38f + 0.16f * float(row)};
      // Skips dots too close to the cap's edge. The 0.05 margin is more than a dot's radius of
      // 0.035, so those drawn stay wholly on the cap.
      if (top.distance(at) < -0.05f) pen.fill(Shape::circle(at, 0.035f), with_alpha(darker(cap, 0.3f), 0.6f));
    }
  pen.fill(Shape::curve({0, -0.58f}, {0.04f, -0.78f}, {0.2f, -0.86f}, 0.08f), darker(cap, 0.15f));
}

void puddlehop(const Pen& pen, Fonts&) {
  pen.fill(Shape::ellipse({0, 0.84f}, {0.7f, 0.12f}), rgb(0x8ED8F8, 0.9f));
  // The hook's arc is centred 0.14 to the right of the shaft's end with a radius of 0.14, so it
  // starts exactly where the shaft stops.
  pen.fill(
      Shape::capsule({0, -0.1f}, {0, 0.56f}, 0.05f) | Shape::arc({0.14f, 0.56f}, 0.14f, radians(90), radians(90), 0.1f),
      rgb(0x8A5A3A));
  // The upper half of a circle, cut level at y -0.04, with three circles taken out of its lower
  // edge to leave scallops.
  Shape canopy = (Shape::circle({0, -0.04f}, 0.8f) & Shape::box({0, -0.5f}, {1.f, 0.46f})) -
                 Shape::unite({Shape::circle({-0.54f, 0.1f}, 0.28f), Shape::circle({0, 0.1f}, 0.26f),
                               Shape::circle({0.54f, 0.1f}, 0.28f)});
  pen.shadow(canopy, {0, 0.04f}, 0.04f, kShadow);
  Color pink = rgb(0xFF7FA8);
  pen.fill(canopy, Paint::linear({0, -0.84f}, {0, 0}, {{0, lighter(pink, 0.3f)}, {1, pink}}));
  for (float mid : {-120.f, -60.f})
    pen.fill(canopy & Shape::pie({0, -0.04f}, 0.9f, radians(mid), radians(12)), with_alpha(kWhite, 0.8f));
  pen.fill(Shape::circle({0, -0.86f}, 0.06f), rgb(0x8A5A3A));
  for (Vec2 at : {Vec2{-0.8f, 0.24f}, Vec2{0.82f, 0.4f}, Vec2{-0.5f, 0.6f}})
    pen.fill(Shape::tapered(at + Vec2{0, -0.16f}, 0.01f, at, 0.07f), rgb(0xD8F4FF));
}

// Ties a game's identifier to its tile colours and its drawing function. The plain function
// pointer needs one signature for all emblems, which is why those without lettering still take a
// Fonts they don't use.
struct Emblem {
  std::string_view identifier;
  Color top;
  Color bottom;
  void (*draw)(const Pen&, Fonts&);
};

// Rows are found by identifier, so their order has no effect on the icons' numbers, which come
// from the games list. A new emblem needs its drawing function above and a row here.
const Emblem kEmblems[] = {
    {"com.wendlemoor.pebblestack", rgb(0xBDE6FF), rgb(0x7FB8F0), pebblestack},
    {"com.wendlemoor.cloudnap", rgb(0x9FA8FF), rgb(0x6167D6), cloudnap},
    {"com.wendlemoor.teacuptumble", rgb(0xC6F3DE), rgb(0x6CCFA8), teacup},
    {"com.wendlemoor.snailpost", rgb(0xFFEFB0), rgb(0xFFC15E), snailpost},
    {"com.wendlemoor.lanternloft", rgb(0xD3B5FF), rgb(0x8A63DB), lantern},
    {"com.wendlemoor.hexhoney", rgb(0xC9F2F0), rgb(0x5CC3CF), hexhoney},
    {"com.wendlemoor.yarnwhirl", rgb(0xF0D9FF), rgb(0xC08AF0), yarnwhirl},
    {"com.wendlemoor.kitewhistle", rgb(0xC2ECFF), rgb(0x5FB6F2), kitewhistle},
    {"com.wendlemoor.donutdoodle", rgb(0xFFE6CC), rgb(0xFF9FB7), donut},
    {"com.wendlemoor.jellybob", rgb(0xFFD9C7), rgb(0xFF8A80), jellybob},
    {"com.wendlemoor.sockmatch", rgb(0xBFF3EA), rgb(0x45C2B1), sockmatch},
    {"com.wendlemoor.petalpuff", rgb(0xFFE0EC), rgb(0xFF8DB8), petalpuff},
    {"com.wendlemoor.pinewick", rgb(0xDDF6FF), rgb(0x8FCDE8), pinewick},
    {"com.wendlemoor.cometcurl", rgb(0x7F8CFF), rgb(0x3F43B0), cometcurl},
    {"com.wendlemoor.moonmilk", rgb(0x7BD3E0), rgb(0x2F7EA6), moonmilk},
    {"com.wendlemoor.nestwarm", rgb(0xFFF0D2), rgb(0xFFC98C), nestwarm},
    {"com.wendlemoor.twirltop", rgb(0xFFD0EA), rgb(0xC17BF5), twirltop},
    {"com.wendlemoor.sugarkeep", rgb(0xEAF9CF), rgb(0x9FD86B), sugarkeep},
    {"com.wendlemoor.fishbowlflick", rgb(0xFFF1B8), rgb(0xFFB35C), fishbowl},
    {"com.wendlemoor.mushmellow", rgb(0xDDF5DF), rgb(0x86CD97), mushmellow},
    {"com.wendlemoor.buttonbramble", rgb(0xFFE4D8), rgb(0xFF9F87), buttonbramble},
    {"com.wendlemoor.ribbonreel", rgb(0xE1E6FF), rgb(0x97A6F5), ribbonreel},
    {"com.wendlemoor.acornamble", rgb(0xFFE9C7), rgb(0xE9A867), acornamble},
    {"com.wendlemoor.puddlehop", rgb(0xCFF6FF), rgb(0x5CC6E6), puddlehop},
};

// Compares whole identifiers and returns the first match, or null. The pointer leads into a
// constant table that lasts as long as the program, so it can be kept for later drawing.
const Emblem* find_emblem(std::string_view identifier) {
  for (const Emblem& e : kEmblems)
    if (e.identifier == identifier) return &e;
  return nullptr;
}

void draw_icon(const Emblem& e, const std::string& name, Canvas& canvas, Fonts& fonts) {
  // Puts the origin at pixel (128, 128) with 128 pixels to a unit. The square's half side of 0.93
  // is then about 119 pixels, which leaves some 9 at each edge for the shadow.
  Pen icon = Pen(canvas).frame({kIconPixels * 0.5f, kIconPixels * 0.5f}, kIconPixels * 0.5f);
  Shape square = Shape::box({0, 0}, {0.93f, 0.93f}, 0.42f);
  icon.shadow(square, {0, 0.025f}, 0.03f, kShadow);
  icon.fill(square, Paint::linear({-0.6f, -1}, {0.6f, 1}, {{0, e.top}, {1, e.bottom}}));
  icon.fill(Shape::circle({-0.6f, -0.7f}, 0.9f) & square, with_alpha(kWhite, 0.12f));
  // The emblem gets a frame of its own inside the tile's. Its -1..1 covers y -0.67 to 0.37 there,
  // about 67 pixels to a unit, which keeps it clear of the name at 0.7.
  e.draw(icon.frame({0, -0.15f}, 0.52f), fonts);
  // White lettering keeps a thin rim of the background's own deep tone, so it reads on any hue.
  std::vector<Mask> label = text_layers(icon, fonts, name, {0, 0.7f}, 0.17f, 1.56f, {0, 2});
  Color rim = with_alpha(darker(e.bottom, 0.35f), 0.85f);
  // Painted from back to front: the soft shadow, then the rim, then the white face. The shadow is
  // made from the rim's mask, the outer of the two, so that it shows past the rim.
  canvas.fill(label[1].moved(0, 1).blurred(1), with_alpha(darker(e.bottom, 0.5f), 0.5f));
  canvas.fill(label[1], rim);
  canvas.fill(label[0], kWhite);
}

}  // namespace

// Uses the same lookup as promo_pictures, so a game that passes here will not be the one to stop
// that list.
bool has_emblem(std::string_view identifier) { return find_emblem(identifier) != nullptr; }

std::vector<Picture> promo_pictures(const std::vector<Game>& games, std::string& error) {
  std::vector<Picture> out;
  for (const Game& g : games) {
    const Emblem* e = find_emblem(g.identifier);
    if (!e) {
      error = "no emblem is drawn for " + g.identifier + " (position " + std::to_string(g.position) +
              "); add one in promo_icons.cpp";
      return {};
    }
    // The draw function runs later, possibly on another thread, so it holds its own copy of the
    // name and does not depend on the games list still existing.
    out.push_back({"ads/" + std::to_string(g.position) + "Ad.png", kIconPixels, kIconPixels,
                   [e, name = g.name](Canvas& canvas, Fonts& fonts) { draw_icon(*e, name, canvas, fonts); }});
  }
  return out;
}

}  // namespace icongen
