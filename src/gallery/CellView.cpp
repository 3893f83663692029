/*
 * Fills the two cells of a gallery row from its row number. A cell becomes a cross-promotion tile,
 * a model or a category, depending on its position and GlobalValues. Cells are refilled for other
 * rows, so each visible case sets its marks both on and off. ListManager::selection later reads
 * the name, tag and marks left here.
 */
#include "gallery/CellView.h"

#include <charconv>

#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

namespace {

void Show(engine::Object& cell, size_t child, bool on) {
  if (engine::Object* c = cell.child(child)) c->set_active(on);
}

void SetPicture(engine::Object& cell, Picture picture) {
  engine::Object* c = cell.child(CellView::kPicture);
  if (auto* image = c ? c->get_component<engine::Image>() : nullptr) image->sprite = std::move(picture);
}

}  // namespace

void CellView::SetData(const Data& row) {
  int r = 0;
  const auto parsed = std::from_chars(row.someText.data(), row.someText.data() + row.someText.size(), r);
  // Text that doesn't start with a number counts as row 0.
  if (parsed.ec != std::errc()) r = 0;
  for (size_t c = 0; c < 2; ++c) {
    if (engine::Object* cell = object().child(c)) FillCell(*cell, 2 * r + static_cast<int>(c));
  }
}

void CellView::FillCell(engine::Object& cell, int i) {
  // With 7 icons, row 3 holds cells 6 and 7, and cell 7 is hidden.
  if (i >= GlobalValues::totalIcons) {
    cell.set_active(false);
    return;
  }
  cell.set_active(true);
  engine::Resources* res = world().service<engine::Resources>();
  engine::PrefStore& prefs = GlobalValues::Prefs();
  const int offset = GlobalValues::adsOffset;

  if (i != 0 && i % offset == 0 && prefs.get_int(PrefKeys::removeAds, 0) == 0) {
    const int t = i / offset;
    cell.set_tag(kTileTag);
    cell.set_name(std::to_string(t));
    // Must agree with AdsManager::PositionOfTile, or a tap would open a different game from the
    // one pictured.
    int n = prefs.get_int(PrefKeys::AdsTile(t), t);
    if (n < 0 || n >= GlobalValues::linkLimit) n = t;  // bad stored data: the tile's own position
    SetPicture(cell, res->sprite("ads/" + std::to_string(n) + "Ad"));
    Show(cell, kLock, false);
    Show(cell, kTitle, false);
    Show(cell, kTile, true);
    Show(cell, kNew, false);
    return;
  }

  cell.set_tag("Untagged");
  Show(cell, kTile, false);
  // Skips the tiles before this cell: at an offset of 5, cell 4 gives 4 and cell 6 gives 5. The
  // offset must not be zero.
  const int k = i - i / offset;
  cell.set_name(std::to_string(k));
  if (!GlobalValues::isCategoryScene()) {
    const int c = GlobalValues::currentCategory;
    Show(cell, kTitle, false);
    // Stays empty when the picture isn't loaded, so the previous row's picture is not kept.
    Picture picture;
    if (static_cast<size_t>(c) < GlobalValues::listofList.size()) {
      const auto& pictures = GlobalValues::listofList[static_cast<size_t>(c)];
      if (static_cast<size_t>(k) < pictures.size()) picture = pictures[static_cast<size_t>(k)];
    }
    SetPicture(cell, std::move(picture));
    // Models 2, 3, 6, 7 and so on start locked. A tap goes by this mark, not the stored value.
    const bool locked = (k % 4 == 2 || k % 4 == 3) && prefs.get_int(PrefKeys::Unlocked(c, k), 0) == 0;
    Show(cell, kLock, locked);
    Show(cell, kNew, prefs.has_key(PrefKeys::NewModel(c, k)));
  } else {
    Show(cell, kTitle, true);
    if (engine::Object* title = cell.child(kTitle)) {
      if (auto* text = title->get_component<engine::Text>()) {
        text->text = k < GlobalValues::kCategoryCount ? GlobalValues::categories[k] : std::string();
      }
    }
    SetPicture(cell, res->sprite("Category/" + std::to_string(k)));
    Show(cell, kLock, false);
    Show(cell, kNew, false);
  }
}
