// The UI's icons. Most are white glyphs on a clear background, each one shape filled once so
// that the renderer can tint it any color; the coin, the "new" badge and the colored star are
// drawn in their own colors, and the game's own app icon is a full picture.
// Glyphs are drawn in a frame where -1..1 spans the glyph, inside a small margin.
#include <cmath>
#include <string>

#include "icongen/motifs.h"
#include "icongen/pictures.h"

namespace icongen {

namespace {

using namespace palette;

constexpr int kIconPixels = 128;
constexpr int kAppIconPixels = 256;

// The arc is the upper half circle, ending at x = -0.36 and 0.36 on y = -0.28, just where the two
// legs begin. Its thickness of 0.17 is twice their radius of 0.085, so the joins don't show;
// change these together.
Shape lock() {
  Shape shackle = Shape::arc({0, -0.28f}, 0.36f, radians(-90), radians(90), 0.17f) |
                  Shape::capsule({-0.36f, -0.28f}, {-0.36f, 0.05f}, 0.085f) |
                  Shape::capsule({0.36f, -0.28f}, {0.36f, 0.05f}, 0.085f);
  Shape keyhole = Shape::circle({0, 0.3f}, 0.13f) | Shape::capsule({0, 0.3f}, {0, 0.56f}, 0.06f);
  return (shackle | Shape::box({0, 0.38f}, {0.66f, 0.5f}, 0.18f)) - keyhole;
}

Shape back() {
  return Shape::capsule({-0.62f, 0}, {0.7f, 0}, 0.13f) | Shape::capsule({-0.66f, 0}, {-0.14f, -0.52f}, 0.13f) |
         Shape::capsule({-0.66f, 0}, {-0.14f, 0.52f}, 0.13f);
}

// Each tooth is built at the top and turned about the centre in steps of 45 degrees. It reaches
// from y = -0.96 to -0.56, inside the disc's radius of 0.62, so no gap opens at its root. The hole
// is cut after everything is joined.
Shape gear() {
  std::vector<Shape> parts = {Shape::circle({0, 0}, 0.62f)};
  for (int i = 0; i < 8; ++i)
    parts.push_back(Shape::box({0, -0.76f}, {0.15f, 0.2f}, 0.06f).turned(radians(45.f * float(i)), {0, 0}));
  return Shape::unite(parts) - Shape::circle({0, 0}, 0.26f);
}

Shape music() {
  Shape heads = Shape::ellipse({-0.42f, 0.55f}, {0.25f, 0.19f}).turned(radians(-20), {-0.42f, 0.55f}) |
                Shape::ellipse({0.5f, 0.4f}, {0.25f, 0.19f}).turned(radians(-20), {0.5f, 0.4f});
  Shape stems =
      Shape::capsule({-0.2f, 0.5f}, {-0.2f, -0.52f}, 0.07f) | Shape::capsule({0.72f, 0.34f}, {0.72f, -0.82f}, 0.07f);
  // The beam's ends at x = -0.27 and 0.79 are the outer edges of the stems, whose centres are at
  // -0.2 and 0.72 with radius 0.07. Moving a stem means moving the beam with it.
  Shape beam = Shape::polygon({{-0.27f, -0.44f}, {0.79f, -0.86f}, {0.79f, -0.58f}, {-0.27f, -0.16f}}).grown(0.03f);
  return heads | stems | beam;
}

Shape speaker() {
  return Shape::box({-0.6f, 0}, {0.2f, 0.26f}, 0.06f) |
         Shape::polygon({{-0.5f, -0.26f}, {-0.06f, -0.62f}, {-0.06f, 0.62f}, {-0.5f, 0.26f}}).grown(0.05f);
}

Shape sound() {
  return speaker() | Shape::arc({-0.02f, 0}, 0.38f, 0, radians(45), 0.12f) |
         Shape::arc({-0.02f, 0}, 0.68f, 0, radians(48), 0.12f);
}

Shape sound_off() {
  return speaker() | Shape::capsule({0.3f, -0.26f}, {0.82f, 0.26f}, 0.09f) |
         Shape::capsule({0.3f, 0.26f}, {0.82f, -0.26f}, 0.09f);
}

Shape vibration() {
  // The screen ends at y = 0.37 and the button starts at 0.44, which leaves a bar of 0.07 between
  // the two holes.
  Shape phone = Shape::box({0, 0}, {0.34f, 0.62f}, 0.12f) - Shape::box({0, -0.05f}, {0.22f, 0.42f}, 0.03f) -
                Shape::circle({0, 0.49f}, 0.05f);
  Shape waves;
  // Direction 0 points right and pi points left, so each pass adds the pair of waves for one side.
  // `waves` starts out empty, and a union with the empty shape simply gives the other operand.
  for (float mid : {0.f, kPi})
    waves =
        waves | Shape::arc({0, 0}, 0.56f, mid, radians(26), 0.1f) | Shape::arc({0, 0}, 0.8f, mid, radians(22), 0.1f);
  return phone | waves;
}

// A glyph struck through from top-left to bottom-right, with a clear gap along the stroke so
// the two stay apart at any tint.
Shape struck(const Shape& glyph) {
  Vec2 a{-0.78f, -0.78f}, b{0.78f, 0.78f};
  // Cutting at 0.2 and drawing at 0.09 leaves a clear gap of 0.11 on each side. The cut has to
  // come first, or it would take the stroke away as well. `tile` uses the same three numbers to
  // match.
  return (glyph - Shape::capsule(a, b, 0.2f)) | Shape::capsule(a, b, 0.09f);
}

Shape share() {
  Vec2 a{0.5f, -0.56f}, b{-0.5f, 0}, c{0.5f, 0.56f};
  return Shape::circle(a, 0.22f) | Shape::circle(b, 0.22f) | Shape::circle(c, 0.22f) | Shape::capsule(b, a, 0.08f) |
         Shape::capsule(b, c, 0.08f);
}

// A five-pointed star reaches 0.84 up from its centre but only about 0.68 down, so the centre sits
// 0.06 low to balance it in the frame. Growing by 0.08 rounds the tips.
Shape star_shape() { return Shape::star({0, 0.06f}, 0.84f, 0.4f, 5).grown(0.08f); }

Shape plus() { return Shape::capsule({-0.7f, 0}, {0.7f, 0}, 0.15f) | Shape::capsule({0, -0.7f}, {0, 0.7f}, 0.15f); }

Shape close() {
  return Shape::capsule({-0.56f, -0.56f}, {0.56f, 0.56f}, 0.15f) |
         Shape::capsule({-0.56f, 0.56f}, {0.56f, -0.56f}, 0.15f);
}

Shape play() { return Shape::polygon({{-0.42f, -0.62f}, {0.7f, 0}, {-0.42f, 0.62f}}).grown(0.14f); }

Shape home() {
  Shape body = Shape::box({0, 0.38f}, {0.6f, 0.5f}, 0.08f);
  Shape roof = Shape::polygon({{-0.84f, 0.02f}, {0, -0.78f}, {0.84f, 0.02f}}).grown(0.07f);
  Shape chimney = Shape::box({0.5f, -0.5f}, {0.1f, 0.22f}, 0.03f);
  // The doorway runs down to y = 0.92, past the body's lower edge at 0.88, so it is open at the
  // bottom rather than a closed hole.
  return (body | roof | chimney) - Shape::box({0, 0.62f}, {0.17f, 0.3f}, 0.07f);
}

Shape gift() {
  Shape parts = Shape::box({0, 0.38f}, {0.66f, 0.5f}, 0.1f) | Shape::box({0, -0.2f}, {0.82f, 0.17f}, 0.08f);
  // The two upright gaps leave a ribbon from x = -0.11 to 0.11 between them, and the level one
  // parts the lid from the box. All three are cut before the bow joins, so the bow stays whole.
  Shape gaps = Shape::box({-0.14f, 0.3f}, {0.03f, 0.7f}) | Shape::box({0.14f, 0.3f}, {0.03f, 0.7f}) |
               Shape::box({0, -0.005f}, {1.f, 0.03f});
  Shape bow;
  for (float side : {-1.f, 1.f}) {
    Vec2 at{0.26f * side, -0.56f};
    // The loop's hole is cut before the turn, so both tilt together about the loop's own centre.
    // Multiplying by `side` mirrors the position, the hole's shift and the angle.
    bow = bow | (Shape::ellipse(at, {0.27f, 0.17f}) - Shape::ellipse(at + Vec2{0.03f * side, 0}, {0.13f, 0.06f}))
                    .turned(radians(-25 * side), at);
  }
  return (parts - gaps) | bow;
}

Shape bag() {
  Shape body = Shape::polygon({{-0.7f, -0.3f}, {0.7f, -0.3f}, {0.8f, 0.84f}, {-0.8f, 0.84f}}).grown(0.07f);
  Shape handle = Shape::arc({0, -0.3f}, 0.36f, radians(-90), radians(90), 0.12f);
  return (body - Shape::circle({-0.36f, -0.1f}, 0.06f) - Shape::circle({0.36f, -0.1f}, 0.06f)) | handle;
}

Shape check() {
  return Shape::capsule({-0.62f, 0.04f}, {-0.16f, 0.5f}, 0.15f) | Shape::capsule({-0.16f, 0.5f}, {0.7f, -0.48f}, 0.15f);
}

Shape video() {
  Shape body = Shape::box({-0.18f, 0}, {0.56f, 0.46f}, 0.14f);
  Shape lens = Shape::polygon({{0.42f, -0.1f}, {0.9f, -0.4f}, {0.9f, 0.4f}, {0.42f, 0.1f}}).grown(0.05f);
  return (body - Shape::polygon({{-0.34f, -0.2f}, {0.04f, 0}, {-0.34f, 0.2f}}).grown(0.04f)) | lens;
}

Shape badge() { return Shape::box({0, 0}, {0.92f, 0.6f}, 0.24f); }

// Two people side by side: the play-mode button of the two-player game.
Shape players() {
  auto person = [](float x, float y, float s) {
    return Shape::circle({x, y - 0.34f * s}, 0.26f * s) |
           Shape::box({x, y + 0.34f * s}, {0.36f * s, 0.3f * s}, 0.26f * s);
  };
  // The person behind is cut by an enlarged copy of the one in front: 0.36 against a head of 0.26,
  // and half sides of 0.46 and 0.4 against 0.36 and 0.3. That leaves a gap of 0.1. The copies are
  // centred on the front head at y = 0.04 - 0.34 = -0.3 and body at 0.04 + 0.34 = 0.38, so they
  // must follow if the front person moves.
  return person(-0.34f, 0.04f, 1.0f) | (person(0.4f, 0.1f, 0.86f) - Shape::circle({-0.34f, -0.3f}, 0.36f) -
                                        Shape::box({-0.34f, 0.38f}, {0.46f, 0.4f}, 0.3f));
}

Shape heart_glyph() { return Shape::heart({0, 0.04f}, 1.7f); }

Shape calendar() {
  Shape page = Shape::box({0, 0.12f}, {0.78f, 0.7f}, 0.16f);
  // The band itself has square corners; intersecting it with the page gives it the page's rounded
  // top. It ends at y = -0.14, just above the gap at -0.13 that parts it from the days.
  Shape band = Shape::box({0, -0.36f}, {0.78f, 0.22f}, 0.0f) & page;
  Shape rings = Shape::capsule({-0.38f, -0.74f}, {-0.38f, -0.44f}, 0.09f) |
                Shape::capsule({0.38f, -0.74f}, {0.38f, -0.44f}, 0.09f);
  Shape cells;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      cells = cells | Shape::box({-0.4f + 0.4f * float(c), 0.14f + 0.34f * float(r)}, {0.11f, 0.1f}, 0.04f);
  return (page - cells - Shape::box({0, -0.1f}, {0.78f, 0.03f})) | band | rings;
}

// The wheel's face: eight wedges in alternating pastels, the first centred at the top and the
// others following clockwise, inside a rim of little lights, around a hub.
void wheel_face(const Pen& pen) {
  const Color wedges[] = {kPink, kSky, kLemon, kMint, kLavender, kPeach, kTeal, kOrange};
  Shape disc = Shape::circle({0, 0}, 0.98f);
  pen.shadow(disc, {0, 0.03f}, 0.04f, kShadow);
  pen.fill(disc, Paint::linear({0, -1}, {0, 1}, {{0, rgb(0xB07CF0)}, {1, rgb(0x7A4FD0)}}));
  for (int i = 0; i < 8; ++i) {
    // Each pie spans 45 degrees, so neighbours would touch. Shrinking them by 0.012 opens seams of
    // 0.024 where the disc below shows through.
    Shape wedge = Shape::pie({0, 0}, 0.84f, radians(-90.f + 45.f * float(i)), radians(22.5f)).grown(-0.012f);
    pen.fill(wedge, Paint::radial({0, 0}, 0.84f, {{0, lighter(wedges[i], 0.45f)}, {1, wedges[i]}}));
  }
  for (int i = 0; i < 16; ++i) {
    // The lights stand at half the wedge spacing, so the even, white ones sit over the middle of a
    // wedge and the odd, cream ones over a border. A radius of 0.91 is midway between the wedges
    // at 0.84 and the disc's edge at 0.98.
    const float a = radians(-90.f + 22.5f * float(i));
    const Vec2 at{0.91f * std::cos(a), 0.91f * std::sin(a)};
    pen.fill(Shape::circle(at, 0.035f), i % 2 ? rgb(0xFFF4C2) : kWhite);
  }
  Shape hub = Shape::circle({0, 0}, 0.16f);
  pen.shadow(hub, {0, 0.02f}, 0.03f, kShadow);
  pen.fill(hub, Paint::radial({-0.05f, -0.05f}, 0.2f, {{0, rgb(0xFFF6D0)}, {1, kGold}}));
}

// The pointer over the wheel's top: a rounded pin pointing down.
void pointer(const Pen& pen) {
  Shape pin = Shape::tapered({0, -0.42f}, 0.42f, {0, 0.78f}, 0.06f);
  pen.shadow(pin, {0, 0.05f}, 0.05f, kShadow);
  // The larger white pin goes down first, so that the colored one on top leaves a border of 0.06
  // around it. The gradient runs from the pin's top at -0.42 - 0.42 = -0.84 to its tip at 0.78 +
  // 0.06 = 0.84.
  pen.fill(pin.grown(0.06f), kWhite);
  pen.fill(pin, Paint::linear({0, -0.84f}, {0, 0.84f}, {{0, rgb(0xFF8FB8)}, {1, rgb(0xE83C78)}}));
  pen.fill(Shape::circle({0, -0.42f}, 0.14f), kWhite);
}

// The day cards of the reward calendar and the ribbons of their titles.
// A day card fills its whole picture, so that it fills the button it is drawn in; the button
// draws the rounded corners and the shadow itself.
void day_card(const Pen& pen, Color top, Color bottom) {
  Shape body = Shape::box({0, 0}, {1, 1});
  pen.fill(body, Paint::linear({0, -1}, {0, 1}, {{0, top}, {1, bottom}}));
  // The highlight fades to nothing at the middle of the card, so no edge shows where it ends.
  pen.fill(body, Paint::linear({0, -1}, {0, 0}, {{0, with_alpha(kWhite, 0.3f)}, {1, with_alpha(kWhite, 0)}}));
}

Picture day_picture(const std::string& name, Color top, Color bottom) {
  constexpr int kPixels = 128;
  // The colors are captured by value because the function runs later, when the picture is drawn
  // and the arguments are gone.
  return {"UI/" + name + ".png", kPixels, kPixels, [top, bottom](Canvas& canvas, Fonts&) {
            day_card(Pen(canvas).frame({kPixels * 0.5f, kPixels * 0.5f}, kPixels * 0.5f), top, bottom);
          }};
}
// A ribbon a third as tall as it is wide, filling its picture: drawn in a frame where x runs
// -1..1 across and y -0.33..0.33 down.
void ribbon(const Pen& pen, Color top, Color bottom) {
  Shape band =
      Shape::polygon({{-0.97f, -0.3f}, {0.97f, -0.3f}, {0.82f, 0}, {0.97f, 0.3f}, {-0.97f, 0.3f}, {-0.82f, 0}});
  pen.fill(band, Paint::linear({0, -0.3f}, {0, 0.3f}, {{0, top}, {1, bottom}}));
  // The intersection keeps the gloss inside the notched ends, which a plain box across the full
  // width would spill over.
  pen.fill(band & Shape::box({0, -0.2f}, {1, 0.1f}), with_alpha(kWhite, 0.22f));
}

Picture ribbon_picture(const std::string& name, Color top, Color bottom) {
  constexpr int kWide = 240, kTall = 80;
  return {"UI/" + name + ".png", kWide, kTall, [top, bottom](Canvas& canvas, Fonts&) {
            // Half the width scales both axes, so the height covers 40 / 120 = 0.33 up and down.
            // The band's 0.3 becomes 36 of those 40 pixels.
            ribbon(Pen(canvas).frame({kWide * 0.5f, kTall * 0.5f}, kWide * 0.5f), top, bottom);
          }};
}

void white(const Pen& pen, const Shape& glyph) { pen.fill(glyph, kWhite); }

void wheel(const Pen& pen) {
  Shape full, half;
  for (int i = 0; i < 8; ++i) {
    // Starting at 22.5 degrees puts a border between two wedges at the top, under the pointer.
    // `wheel_face` starts at -90 instead and has a wedge centred there.
    Shape wedge = Shape::pie({0, 0.06f}, 0.72f, radians(22.5f + 45.f * float(i)), radians(22.5f)).grown(-0.03f);
    (i % 2 ? half : full) = (i % 2 ? half : full) | wedge;
  }
  Shape frame = Shape::circle({0, 0.06f}, 0.88f).outline(0.12f) | Shape::circle({0, 0.06f}, 0.16f) |
                Shape::polygon({{-0.17f, -1.f}, {0.17f, -1.f}, {0, -0.66f}}).grown(0.03f);
  pen.fill(full | frame, kWhite);
  // The faint wedges need a fill of their own, since each fill here has a single opacity. Cutting
  // them at 0.2 keeps them clear of the hub, whose radius is 0.16.
  pen.fill(half - Shape::circle({0, 0.06f}, 0.2f), with_alpha(kWhite, 0.5f));
}

void tile(const Pen& pen, Fonts& fonts, bool struck_through) {
  Vec2 a{-0.78f, -0.78f}, b{0.78f, 0.78f};
  pen.fill(struck_through ? badge() - Shape::capsule(a, b, 0.2f) : badge(), kWhite);
  // The letters are erased from the badge rather than painted, so whatever lies behind the icon
  // shows through them. This has to follow the badge's fill and come before the stroke, which
  // would otherwise lose the places where the letters cross it.
  pen.canvas().erase(text_at(pen, fonts, "AD", {0, 0.02f}, 0.64f, 1.3f));
  if (struck_through) pen.fill(Shape::capsule(a, b, 0.09f), kWhite);
}

void coin(const Pen& pen) {
  Shape disc = Shape::circle({0, 0}, 0.9f);
  pen.shadow(disc, {0, 0.06f}, 0.06f, kShadow);
  pen.fill(disc, Paint::radial({-0.3f, -0.35f}, 1.4f, {{0, rgb(0xFFEE9A)}, {0.5f, rgb(0xFFC93C)}, {1, rgb(0xE59A1A)}}));
  // An outline is centred on the edge, so half of it lies outside. Intersecting with the disc
  // keeps the inner 0.04 and leaves the coin's size unchanged.
  pen.fill(disc.outline(0.08f) & disc, rgb(0xD98B12));
  Shape inner = Shape::circle({0, 0}, 0.66f);
  pen.fill(inner, Paint::linear({0, -0.66f}, {0, 0.66f}, {{0, rgb(0xF2AE28)}, {1, rgb(0xFFD95A)}}));
  Shape star = Shape::star({0, 0.04f}, 0.44f, 0.2f, 5).grown(0.04f);
  // A darker copy shifted down goes under the star, so only its lower rim shows as a small shadow.
  pen.fill(star.moved({0, 0.04f}), rgb(0xC97F0E, 0.6f));
  pen.fill(star, Paint::linear({0, -0.44f}, {0, 0.44f}, {{0, rgb(0xFFF4C2)}, {1, rgb(0xFFD04A)}}));
  pen.fill(Shape::arc({0, 0}, 0.78f, radians(-125), radians(35), 0.07f), with_alpha(kWhite, 0.7f));
}

void new_badge(const Pen& pen, Fonts& fonts) {
  Shape burst = Shape::star({0, 0}, 0.96f, 0.8f, 16).grown(0.03f);
  pen.shadow(burst, {0, 0.05f}, 0.05f, kShadow);
  pen.fill(burst, Paint::linear({0, -0.96f}, {0, 0.96f}, {{0, rgb(0xFF8A8A)}, {1, rgb(0xF0306A)}}));
  pen.fill(Shape::circle({0, 0}, 0.68f).outline(0.05f), with_alpha(kWhite, 0.45f));
  pen.fill(text_at(pen, fonts, "NEW", {0, 0.01f}, 0.5f, 1.2f), kWhite);
}

void gold_star(const Pen& pen) {
  Shape star = star_shape();
  pen.shadow(star, {0, 0.06f}, 0.06f, kShadow);
  pen.fill(star, Paint::linear({0, -0.9f}, {0, 0.9f}, {{0, rgb(0xFFE36A)}, {1, rgb(0xFFAE1F)}}));
  pen.fill(star.outline(0.08f) & star, rgb(0xE8900C));
  pen.fill(Shape::ellipse({-0.16f, -0.22f}, {0.14f, 0.08f}).turned(radians(-35), {-0.16f, -0.22f}),
           with_alpha(kWhite, 0.7f));
}

// The app icon's ground: a soft pink-to-lilac gradient over `square`.
void app_icon_ground(const Pen& pen, const Shape& square) {
  pen.fill(square, Paint::linear({-0.6f, -1}, {0.6f, 1}, {{0, rgb(0xFFD6EC)}, {1, rgb(0xB9A2FF)}}));
  // The pale circle reaches beyond the ground at the top left, and the intersection trims it to
  // the same edge.
  pen.fill(Shape::circle({-0.6f, -0.7f}, 0.9f) & square, with_alpha(kWhite, 0.14f));
}

// The heart-shaped pop-it in rainbow rows and the name under it.
void app_icon_toy(const Pen& pen, Fonts& fonts) {
  Pen toy = pen.frame({0, -0.14f}, 0.62f);
  Shape heart = Shape::heart({0, 0}, 1.9f);
  puffy(toy, heart, rgb(0xFFF2F8), 0.05f);
  const Color rows[] = {kRose, kOrange, kLemon, kMint, kSky, kLavender};
  for (int r = 0; r < 6; ++r)
    for (int c = -4; c <= 4; ++c) {
      // Odd rows shift by 0.15, half the spacing of 0.3, so that the bubbles interlock. The
      // columns run from -1.2 to 1.2, wider than the heart, and the distance test below picks out
      // those that fit.
      Vec2 at{0.3f * float(c) + (r % 2 ? 0.15f : 0.f), -0.66f + 0.27f * float(r)};
      // A bubble has radius 0.12, so asking for a depth of 0.15 leaves a rim of at least 0.03. The
      // middle of the top row lies near the notch at a distance of about -0.05 and is skipped.
      if (heart.distance(at) < -0.15f) bubble(toy, at, 0.12f, rows[r]);
    }
  // The label uses `pen` and not `toy`, so the heart's smaller frame does not move or shrink it.
  // Layer 1 is filled first because layer 0, the white one, has to lie over it.
  std::vector<Mask> label = text_layers(pen, fonts, "Poptoy", {0, 0.72f}, 0.22f, 1.5f, {0, 2});
  pen.canvas().fill(label[1], with_alpha(rgb(0x7A5CC8), 0.9f));
  pen.canvas().fill(label[0], kWhite);
}

// The game's own icon: the toy on a rounded square, shared from the home screen.
void app_icon(const Pen& pen, Fonts& fonts) {
  Shape square = Shape::box({0, 0}, {0.93f, 0.93f}, 0.42f);
  pen.shadow(square, {0, 0.025f}, 0.03f, kShadow);
  app_icon_ground(pen, square);
  app_icon_toy(pen, fonts);
}

using Draw = std::function<void(const Pen&, Fonts&)>;

Picture icon(const std::string& name, Draw draw, int pixels = kIconPixels) {
  return {"UI/" + name + ".png", pixels, pixels, [draw = std::move(draw), pixels](Canvas& canvas, Fonts& fonts) {
            // A margin of about a tenth on each side leaves room for shadows and tinting halos.
            draw(Pen(canvas).frame({pixels * 0.5f, pixels * 0.5f}, pixels * 0.41f), fonts);
          }};
}

// The glyph function is called when the picture is drawn, so listing the icons builds no shapes.
Draw glyph(Shape (*make)()) {
  return [make](const Pen& pen, Fonts&) { white(pen, make()); };
}

}  // namespace

std::vector<Picture> ui_pictures() {
  return {
      icon("coin", [](const Pen& pen, Fonts&) { coin(pen); }),
      icon("lock", glyph(lock)),
      icon("new", new_badge),
      icon("tile", [](const Pen& pen, Fonts& fonts) { tile(pen, fonts, false); }),
      icon("remove_ads", [](const Pen& pen, Fonts& fonts) { tile(pen, fonts, true); }),
      icon("back", glyph(back)),
      icon("settings", glyph(gear)),
      icon("music", glyph(music)),
      icon("music_off", [](const Pen& pen, Fonts&) { white(pen, struck(music())); }),
      icon("sound", glyph(sound)),
      icon("sound_off", glyph(sound_off)),
      icon("vibration", glyph(vibration)),
      icon("vibration_off", [](const Pen& pen, Fonts&) { white(pen, struck(vibration())); }),
      icon("share", glyph(share)),
      icon("star", [](const Pen& pen, Fonts&) { gold_star(pen); }),
      icon("star_white", glyph(star_shape)),
      icon("plus", glyph(plus)),
      icon("close", glyph(close)),
      icon("play", glyph(play)),
      icon("home", glyph(home)),
      icon("gift", glyph(gift)),
      icon("wheel", [](const Pen& pen, Fonts&) { wheel(pen); }),
      icon("shop", glyph(bag)),
      icon("check", glyph(check)),
      icon("video", glyph(video)),
      icon("heart", glyph(heart_glyph)),
      icon("players", glyph(players)),
      icon("calendar", glyph(calendar)),
      icon(
          "wheel_face", [](const Pen& pen, Fonts&) { wheel_face(pen); }, 512),
      icon("pointer", [](const Pen& pen, Fonts&) { pointer(pen); }),
      day_picture("day_current", rgb(0xFFE9A0), rgb(0xFFC24A)),
      day_picture("day_coming", rgb(0xFFFFFF), rgb(0xEDE4FF)),
      ribbon_picture("ribbon_current", rgb(0xFF8FB8), rgb(0xE8507E)),
      ribbon_picture("ribbon_coming", rgb(0xC9B6FF), rgb(0x9C82EC)),
      icon(
          "poptoy",
          [](const Pen& pen, Fonts& fonts) {
            // Undoes the margin that `icon` adds: 0.41 / 0.82 is half the picture, so -1..1 spans
            // all 256 pixels here.
            app_icon(pen.frame({0, 0}, 1.f / 0.82f), fonts);
          },
          kAppIconPixels),
  };
}

std::vector<Picture> web_icon_pictures() {
  auto framed = [](std::string path, int pixels, bool maskable) {
    return Picture{std::move(path), pixels, pixels, [pixels, maskable](Canvas& canvas, Fonts& fonts) {
                     const float half = pixels * 0.5f;
                     if (!maskable) {
                       // The rounded square filling the picture, as on the menu.
                       app_icon(Pen(canvas).frame({half, half}, half / 0.95f), fonts);
                       return;
                     }
                     // A launcher cuts its own shape out of a maskable icon: the ground bleeds to
                     // every edge and the toy keeps inside the middle four fifths.
                     Pen pen = Pen(canvas).frame({half, half}, half);
                     // Going to 1.02 puts the softened edge of the box outside the picture, so the
                     // border pixels are fully covered.
                     app_icon_ground(pen, Shape::box({0, 0}, {1.02f, 1.02f}));
                     // The factor shrinks the heart and its label together about the centre, while
                     // the ground keeps its full size.
                     app_icon_toy(pen.frame({0, 0}, 0.74f), fonts);
                   }};
  };
  return {framed("poptoy-192.png", 192, false), framed("poptoy-512.png", 512, false),
          framed("poptoy-maskable-512.png", 512, true)};
}

}  // namespace icongen
