// The gallery's category cards: a pastel card, a drawn emblem of what the category holds, and
// the category's name on a plate. Emblems are drawn in a frame where -1..1 spans the emblem.
#include <iterator>
#include <string>

#include "icongen/motifs.h"
#include "icongen/pictures.h"
#include "state/Catalog.h"

namespace icongen {

namespace {

using namespace palette;

// Home shows a card 320 canvas units wide: one pixel per unit on the reference 1080x1920
// screen, and no bigger picture to decode, keep and sample down on smaller ones.
constexpr int kCardPixels = 320;

// A cat's face with a bubble-padded paw.
void animals(const Pen& pen, Fonts&) {
  Color fur = rgb(0xFFAE6B);
  Shape ears = Shape::polygon({{-0.8f, -0.1f}, {-0.64f, -0.9f}, {-0.14f, -0.52f}}).grown(0.08f) |
               Shape::polygon({{0.8f, -0.1f}, {0.64f, -0.9f}, {0.14f, -0.52f}}).grown(0.08f);
  Shape head = Shape::ellipse({0, 0.08f}, {0.86f, 0.7f});
  puffy(pen, ears | head, fur, 0.06f);
  for (float side : {-1.f, 1.f}) {
    pen.fill(Shape::polygon({{0.66f * side, -0.24f}, {0.6f * side, -0.7f}, {0.3f * side, -0.5f}}).grown(0.04f),
             with_alpha(kPink, 0.85f));
    pen.fill(Shape::capsule({0.5f * side, 0.24f}, {0.96f * side, 0.16f}, 0.018f), with_alpha(kInk, 0.4f));
    pen.fill(Shape::capsule({0.5f * side, 0.32f}, {0.94f * side, 0.38f}, 0.018f), with_alpha(kInk, 0.4f));
  }
  for (float x : {-0.14f, 0.f, 0.14f})
    pen.fill(Shape::capsule({x, -0.56f}, {x * 0.8f, -0.4f}, 0.04f), with_alpha(darker(fur, 0.25f), 0.5f));
  face(pen, {0, 0.04f}, 0.95f);
  pen.fill(Shape::polygon({{-0.08f, 0.12f}, {0.08f, 0.12f}, {0, 0.2f}}).grown(0.03f), kRose);
  for (float side : {-1.f, 1.f})
    pen.fill(Shape::arc({0.065f * side, 0.23f}, 0.065f, radians(90), radians(75), 0.035f), kInk);
  // The paw, with its toe beans as little bubbles.
  Vec2 paw{0.66f, 0.72f};
  puffy(pen, Shape::circle(paw, 0.26f), lighter(fur, 0.35f), 0.04f);
  bubble(pen, paw + Vec2{0, 0.06f}, 0.11f, kPink);
  for (float a : {-130.f, -90.f, -50.f}) bubble(pen, paw + direction(radians(a)) * 0.16f, 0.055f, kPink);
}

// A friendly ghost among floating bubbles.
void cartoons(const Pen& pen, Fonts&) {
  Shape top = Shape::circle({0, -0.2f}, 0.62f);
  Shape body = Shape::box({0, 0.2f}, {0.62f, 0.42f});
  std::vector<Shape> hem;
  for (float x : {-0.465f, -0.155f, 0.155f, 0.465f}) hem.push_back(Shape::circle({x, 0.6f}, 0.155f));
  Shape arms = Shape::ellipse({-0.68f, 0.16f}, {0.16f, 0.1f}).turned(radians(30), {-0.68f, 0.16f}) |
               Shape::ellipse({0.68f, 0.16f}, {0.16f, 0.1f}).turned(radians(-30), {0.68f, 0.16f});
  Shape ghost = top.blend(body, 0.1f) | Shape::unite(hem) | arms;
  pen.fill(Shape::ellipse({0, 0.96f}, {0.46f, 0.07f}), kShadow);
  puffy(pen, ghost, rgb(0xF3EEFF), 0.0f);
  face(pen, {0, -0.12f}, 0.9f);
  pen.fill(Shape::ellipse({0, 0.1f}, {0.09f, 0.075f}), kInk);
  pen.fill(Shape::ellipse({0, 0.14f}, {0.05f, 0.03f}), kRose);
  bubble(pen, {-0.86f, -0.62f}, 0.13f, kLavender);
  bubble(pen, {0.86f, -0.5f}, 0.09f, kPink);
  bubble(pen, {0.92f, 0.5f}, 0.07f, kSky);
  sparkle(pen, {-0.9f, 0.3f}, 0.1f, kWhite);
}

// A square pop-it with rows of bubbles, a circle and a triangle behind it.
void plain(const Pen& pen, Fonts&) {
  puffy(pen, Shape::circle({-0.66f, -0.64f}, 0.32f), kLavender, 0.04f);
  puffy(pen, Shape::regular({0.68f, -0.6f}, 0.36f, 3).grown(0.06f), kPeach, 0.04f);
  puffy(pen, Shape::box({0, 0.1f}, {0.74f, 0.74f}, 0.24f), rgb(0xEAF4FF), 0.06f);
  const Color rows[] = {kPink, kLemon, kMint};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      Vec2 at{-0.46f + 0.46f * float(c), -0.36f + 0.46f * float(r)};
      if (r == 1 && c == 2)
        dimple(pen, at, 0.19f, rows[r]);
      else
        bubble(pen, at, 0.19f, rows[r]);
    }
}

// A strawberry whose seeds are tiny dimples.
void other(const Pen& pen, Fonts&) {
  Shape berry = Shape::ellipse({0, -0.1f}, {0.72f, 0.5f})
                    .blend(Shape::polygon({{-0.6f, -0.05f}, {0.6f, -0.05f}, {0, 0.8f}}).grown(0.14f), 0.3f);
  Color red = rgb(0xFF5A72);
  puffy(pen, berry, red, 0.06f);
  for (int row = 0; row < 5; ++row)
    for (int col = -3; col <= 3; ++col) {
      Vec2 at{0.22f * float(col) + (row % 2 ? 0.11f : 0.f), -0.3f + 0.22f * float(row)};
      if (berry.distance(at) > -0.12f) continue;
      pen.fill(Shape::ellipse(at, {0.05f, 0.065f}), darker(red, 0.18f));
      pen.fill(Shape::ellipse(at + Vec2{0, -0.01f}, {0.028f, 0.042f}), rgb(0xFFE79A));
    }
  pen.fill(Shape::ellipse({-0.34f, -0.24f}, {0.16f, 0.09f}).turned(radians(-30), {-0.34f, -0.24f}),
           with_alpha(kWhite, 0.5f));
  std::vector<Vec2> leaf;
  for (int i = 0; i < 12; ++i) {
    float r = i % 2 ? 0.15f : 0.46f;
    Vec2 d = direction(radians(-90 + 30.f * float(i)));
    leaf.push_back({d.x * r, -0.56f + d.y * r * 0.55f});
  }
  puffy(pen, Shape::polygon(leaf).grown(0.04f), rgb(0x5CC878), 0.03f);
  pen.fill(Shape::curve({0, -0.62f}, {0.02f, -0.8f}, {0.14f, -0.92f}, 0.09f), rgb(0x3FA65E));
}

// A two-sided toy turning over, with a "NEW" burst.
void new_cases(const Pen& pen, Fonts& fonts) {
  puffy(pen, Shape::circle({0.16f, 0.16f}, 0.7f), kMint, 0.06f);
  puffy(pen, Shape::circle({-0.06f, 0.06f}, 0.7f), rgb(0xFFF3F8), 0.0f);
  const Color ring[] = {kPink, kLemon, kMint, kSky, kLavender, kPeach};
  bubble(pen, {-0.06f, 0.06f}, 0.17f, kRose);
  for (int i = 0; i < 6; ++i)
    bubble(pen, Vec2{-0.06f, 0.06f} + direction(radians(-90 + 60.f * float(i))) * 0.41f, 0.15f, ring[i]);
  // The turning arrow sweeps over the top left towards the reader.
  pen.fill(Shape::arc({-0.06f, 0.06f}, 0.92f, radians(-160), radians(32), 0.08f), kWhite);
  Vec2 tip = Vec2{-0.06f, 0.06f} + direction(radians(-128)) * 0.92f;
  pen.fill(
      Shape::polygon({tip + Vec2{-0.1f, -0.12f}, tip + Vec2{0.16f, -0.04f}, tip + Vec2{-0.04f, 0.14f}}).grown(0.02f),
      kWhite);
  Vec2 badge{0.6f, -0.64f};
  Shape burst = Shape::star(badge, 0.4f, 0.32f, 14).grown(0.02f);
  pen.shadow(burst, {0, 0.03f}, 0.04f, kShadow);
  pen.fill(burst, Paint::linear(badge - Vec2{0, 0.4f}, badge + Vec2{0, 0.4f}, {{0, rgb(0xFF8A7A)}, {1, kRose}}));
  pen.fill(text_at(pen, fonts, "NEW", badge + Vec2{0, 0.01f}, 0.22f, 0.52f), kWhite);
  sparkle(pen, {-0.84f, -0.74f}, 0.14f, kWhite);
  sparkle(pen, {0.98f, 0.1f}, 0.09f, kLemon);
  sparkle(pen, {-0.9f, 0.78f}, 0.1f, kWhite);
}

// A little keyring toy with three big bubbles.
void simple_dimple(const Pen& pen, Fonts&) {
  Pen toy = pen.frame({0, 0.05f}, 1.f, radians(-10));
  Color body = rgb(0x66D4C4);
  Shape tab = Shape::box({0, -0.5f}, {0.17f, 0.16f}, 0.09f) - Shape::circle({0, -0.52f}, 0.065f);
  Shape plate = Shape::box({0, 0.2f}, {0.66f, 0.56f}, 0.32f);
  Shape ring = Shape::circle({0, -0.8f}, 0.27f).outline(0.075f);
  Paint metal =
      Paint::linear({-0.3f, -1.1f}, {0.3f, -0.5f}, {{0, rgb(0xFFFFFF)}, {0.5f, rgb(0xC9CED8)}, {1, rgb(0x8E96A6)}});
  toy.shadow(ring, {0, 0.03f}, 0.03f, kShadow);
  toy.fill(ring, metal);
  puffy(toy, tab.blend(plate, 0.12f), body, 0.06f);
  // Where the ring passes through the tab's hole it shows in front again.
  toy.fill(ring & Shape::circle({0, -0.52f}, 0.065f), metal);
  bubble(toy, {-0.3f, 0.04f}, 0.23f, kPink);
  bubble(toy, {0.3f, 0.04f}, 0.23f, kLemon);
  bubble(toy, {0, 0.44f}, 0.23f, kSky);
  sparkle(pen, {0.82f, -0.66f}, 0.13f, kWhite);
  sparkle(pen, {-0.86f, 0.62f}, 0.09f, kWhite);
}

// A bold circle, triangle and square, glowing.
void squid(const Pen& pen, Fonts&) {
  struct Mark {
    Shape shape;
    Color color;
  };
  const Mark marks[] = {
      {Shape::circle({-0.74f, 0.02f}, 0.27f).outline(0.13f), rgb(0xFF3E8A)},
      {Shape::regular({0, 0.1f}, 0.36f, 3).outline(0.13f), rgb(0xFFD23F)},
      {Shape::box({0.74f, 0.02f}, {0.25f, 0.25f}, 0.03f).outline(0.13f), rgb(0x22D8C6)},
  };
  for (const Mark& m : marks) {
    pen.shadow(m.shape, {0, 0}, 0.07f, with_alpha(m.color, 0.75f));
    pen.fill(m.shape, Paint::linear({0, -0.4f}, {0, 0.4f}, {{0, lighter(m.color, 0.35f)}, {1, m.color}}));
  }
  const Color dots[] = {rgb(0xFF3E8A), rgb(0xFFD23F), rgb(0x22D8C6)};
  for (int i = 0; i < 7; ++i) bubble(pen, {-0.72f + 0.24f * float(i), 0.72f}, 0.08f, dots[i % 3]);
  sparkle(pen, {-0.8f, -0.62f}, 0.12f, kWhite);
  sparkle(pen, {0.86f, -0.58f}, 0.08f, rgb(0xFFD23F));
}

// A card's look; its name is the catalog's.
struct Category {
  Color top;
  Color bottom;
  Color ink;
  void (*emblem)(const Pen&, Fonts&);
};

// Catalog order: the card of category k is Category/k.png.
const Category kCategories[] = {
    {rgb(0xFFE9D2), rgb(0xFFC9A3), rgb(0xC2622E), animals},        // Animals Case
    {rgb(0xEAE2FF), rgb(0xC8B6FF), rgb(0x6A4FC4), cartoons},       // Cartoons Case
    {rgb(0xDDF0FF), rgb(0xA9D3FF), rgb(0x3A73B8), plain},          // Plain Case
    {rgb(0xE0F8E9), rgb(0xA6E5C3), rgb(0x2E8F5E), other},          // Other
    {rgb(0xFFE3EF), rgb(0xFFB4D2), rgb(0xC23B74), new_cases},      // New Cases
    {rgb(0xFFF4CC), rgb(0xFFD98C), rgb(0xB27713), simple_dimple},  // Simple Dimple
    {rgb(0x3A1D5C), rgb(0x7A2468), rgb(0x7A2468), squid},          // Squid
};
static_assert(std::size(kCategories) == Catalog::kCategoryCount, "a card for every category of assets/models.tsv");

void draw_card(const Category& c, const char* name, Canvas& canvas, Fonts& fonts) {
  Pen card = Pen(canvas).frame({kCardPixels * 0.5f, kCardPixels * 0.5f}, kCardPixels * 0.5f);
  Shape outline = Shape::box({0, 0}, {0.92f, 0.92f}, 0.26f);
  icongen::card(card, {0, 0}, {0.92f, 0.92f}, 0.26f, c.top, c.bottom);
  // Large faint bubbles in the corners, kept inside the card.
  Scatter scatter(static_cast<unsigned>(name[0]) * 31u + static_cast<unsigned>(name[1]));
  for (int i = 0; i < 5; ++i) {
    // Alternate sides, away from the emblem in the middle and the plate below.
    Vec2 at{(i % 2 ? 1.f : -1.f) * scatter.next(0.66f, 0.9f), scatter.next(-0.88f, 0.4f)};
    float r = scatter.next(0.06f, 0.16f);
    card.fill(Shape::circle(at, r) & outline, with_alpha(kWhite, 0.22f));
    card.fill(Shape::circle(at + Vec2{-0.35f, -0.35f} * r, r * 0.25f) & outline, with_alpha(kWhite, 0.35f));
  }
  c.emblem(card.frame({0, -0.17f}, 0.56f), fonts);
  Shape plate = Shape::box({0, 0.66f}, {0.74f, 0.165f}, 0.165f);
  card.shadow(plate, {0, 0.02f}, 0.025f, kShadow);
  card.fill(plate, Paint::linear({0, 0.5f}, {0, 0.82f}, {{0, kWhite}, {1, rgb(0xF6F1FA)}}));
  card.fill(text_at(card, fonts, name, {0, 0.66f}, 0.15f, 1.3f), c.ink);
}

}  // namespace

std::vector<Picture> category_pictures() {
  std::vector<Picture> out;
  for (int k = 0; k < Catalog::kCategoryCount; ++k) {
    const Category& c = kCategories[k];
    const char* name = Catalog::Name(k);
    out.push_back({"Category/" + std::to_string(k) + ".png", kCardPixels, kCardPixels,
                   [&c, name](Canvas& canvas, Fonts& fonts) { draw_card(c, name, canvas, fonts); }});
  }
  return out;
}

}  // namespace icongen
