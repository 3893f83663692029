/*
 * Draws one image holding a titled block of cards for each category. A first pass over the entries
 * counts the cards per category, which fixes the sheet's height before the canvas exists. A second
 * pass walks the categories in order and lays out their entries in input order, with `y` carrying
 * the top of the next block. Both passes must agree on the row pitch, or cards would run off the
 * canvas.
 */
#include "pictures/sheet.h"

#include <algorithm>

#include "icongen/canvas.h"

namespace pictures {

namespace {

constexpr int kColumns = 10;
constexpr int kCard = 148;
constexpr int kThumb = 136;
constexpr int kGap = 12;
constexpr int kLabel = 18;
constexpr int kTitle = 34;

// Rounds up to whole rows: 11 cards give (11 + 9) / 10 = 2, and 0 cards give 0, so an empty
// category takes up its title's height alone.
int rows_of(int count) { return (count + kColumns - 1) / kColumns; }

}  // namespace

icongen::Image contact_sheet(const std::vector<SheetEntry>& entries, const std::vector<std::string>& category_names,
                             icongen::Fonts& fonts) {
  using icongen::rgb;
  using icongen::Shape;
  const int categories = static_cast<int>(category_names.size());
  std::vector<int> counts(static_cast<size_t>(categories), 0);
  for (const SheetEntry& e : entries) {
    // Entries outside the named categories are skipped here, and the drawing loop never matches
    // them either, so they neither take space nor appear.
    if (e.category >= 0 && e.category < categories) ++counts[static_cast<size_t>(e.category)];
  }
  const int width = kGap + kColumns * (kCard + kGap);
  int height = kGap;
  for (int c = 0; c < categories; ++c)
    height += kTitle + rows_of(counts[static_cast<size_t>(c)]) * (kCard + kLabel + kGap);

  icongen::Canvas sheet(width, height);
  icongen::Pen pen(sheet);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  pen.fill(Shape::box({w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}), rgb(0xF4EEF6));

  int y = kGap;
  for (int c = 0; c < categories; ++c) {
    const std::string title = std::to_string(c) + "  " + category_names[static_cast<size_t>(c)];
    icongen::Mask t = fonts.render(title, {20, 0, icongen::Face::Bold});
    sheet.fill(t.moved(kGap, y + 4), rgb(0x5B4A6E));
    y += kTitle;
    int slot = 0;
    for (const SheetEntry& e : entries) {
      if (e.category != c) continue;
      // `slot` counts the cards within this category alone. Slot 13 lands in column 3 of the
      // second row: x = 12 + 3 * 160 = 492, and 178 pixels below the first row.
      const int x = kGap + (slot % kColumns) * (kCard + kGap);
      const int top = y + (slot / kColumns) * (kCard + kLabel + kGap);
      ++slot;
      // A card in the pastel of the gallery's cells, so the picture is seen as it will sit there.
      const float half = kCard * 0.5f;
      // The shadow goes down before the card, which then covers all but its offset, blurred rim.
      pen.shadow(Shape::box({x + half, top + half}, {half, half}, 18), {0, 3}, 5, rgb(0x6A4C7A, 0.18f));
      pen.fill(Shape::box({x + half, top + half}, {half, half}, 18), rgb(0xFFF7FA));
      if (e.picture) {
        icongen::Canvas picture = icongen::Canvas::from_image(*e.picture);
        const int inset = (kCard - kThumb) / 2;
        sheet.draw(picture.width() == kThumb ? picture : picture.resized(kThumb, kThumb), x + inset, top + inset);
      } else {
        icongen::Mask miss = fonts.render("missing", {16, 0, icongen::Face::Bold});
        sheet.fill(icongen::centred(miss, {x + half, top + half}), rgb(0xC03050));
      }
      const std::string label = "Images/" + std::to_string(e.category) + "/" + std::to_string(e.model);
      icongen::Mask l = fonts.render(label, {12, 0, icongen::Face::Regular});
      sheet.fill(l.moved(x + 4, top + kCard + 3), rgb(0x5B5366));
    }
    y += rows_of(counts[static_cast<size_t>(c)]) * (kCard + kLabel + kGap);
  }
  return sheet.to_image();
}

}  // namespace pictures
