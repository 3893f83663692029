// The gallery's lists as the player sees them: every list of the catalog in rows of two, the
// tiles among the items, the lock and "new" marks, the jump back to the last chosen entry, and
// the way between the lists, the play scene and the menu.
#include "gallery/GalleryWorld.h"

namespace gallery_test {
namespace {

class GalleryList : public GalleryWorld {
 protected:
  // Every cell of the list in reading order, filled by one row view as the list fills its rows.
  struct Cell {
    bool shown;
    std::string name, tag;
    bool lock, title, tile, fresh;
  };
  std::vector<Cell> AllCells() {
    std::vector<Cell> out;
    engine::Object* view = list().view_of_row(0);
    CellView* cells = view->get_component<CellView>();
    for (int r = 0; r < demo().totalCells; ++r) {
      cells->SetData({std::to_string(r)});
      for (size_t c = 0; c < 2; ++c) {
        engine::Object& cell = *view->child(c);
        out.push_back({cell.active_self(), cell.name(), cell.tag(), Shows(cell, CellView::kLock),
                       Shows(cell, CellView::kTitle), Shows(cell, CellView::kTile), Shows(cell, CellView::kNew)});
      }
    }
    list().refresh();
    return out;
  }
};

struct ListCase {
  int category;  // -1: the category list
  int items, rows;
};

// Rows of two; an item for every entry exactly once; tiles at the positive multiples of 6
// numbered from 1 unless ads are removed ("RemoveAds" drops the tile cells, "removeAds" only
// stops cells from being tiles).
TEST_F(GalleryList, EveryListOfTheCatalogFillsItsRows) {
  const ListCase cases[] = {{-1, 7, 4}, {0, 23, 14}, {1, 17, 10}, {2, 9, 5},
                            {3, 10, 6}, {4, 13, 8},  {5, 15, 9},  {6, 10, 6}};
  const char* const removals[] = {"none", "RemoveAds", "removeAds"};
  for (const char* removal : removals) {
    for (const ListCase& lc : cases) {
      SCOPED_TRACE(std::string(removal) + " list " + std::to_string(lc.category));
      GlobalValues::adsOffset = 6;
      prefs->delete_key(PrefKeys::RemoveAds);
      prefs->delete_key(PrefKeys::removeAds);
      if (std::string(removal) != "none") prefs->set_int(removal, 1);
      GlobalValues::setIsCategoryScene(lc.category < 0);
      GlobalValues::currentCategory = std::max(lc.category, 0);
      Open();
      const bool drops_tiles = std::string(removal) == "RemoveAds";
      const int rows = drops_tiles ? (lc.items + 1) / 2 : lc.rows;
      EXPECT_EQ(list().row_count(), rows);
      EXPECT_FLOAT_EQ(demo().row_height(list(), 0), 190.0f);

      std::vector<int> seen(static_cast<size_t>(lc.items), 0);
      const auto cells = AllCells();
      for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        if (!c.shown) {
          EXPECT_GE(static_cast<int>(i), GlobalValues::totalIcons) << "only cells past the list's end hide";
          continue;
        }
        const bool tile = std::string(removal) == "none" && i != 0 && i % 6 == 0;
        EXPECT_EQ(c.tag, tile ? "Ads" : "Untagged") << i;
        EXPECT_EQ(c.tile, tile) << i;
        if (tile) {
          EXPECT_EQ(c.name, std::to_string(i / 6));
          EXPECT_FALSE(c.lock || c.title || c.fresh);
        } else {
          const int k = std::stoi(c.name);
          ASSERT_LT(k, lc.items) << i;
          ++seen[static_cast<size_t>(k)];
          EXPECT_EQ(c.title, lc.category < 0);
        }
      }
      if (std::string(removal) != "removeAds") {
        for (int k = 0; k < lc.items; ++k) EXPECT_EQ(seen[static_cast<size_t>(k)], 1) << "item " << k;
      }
      EXPECT_EQ(cells.back().shown, GlobalValues::totalIcons % 2 == 0) << "an odd count leaves the last row half empty";
    }
  }
}

TEST_F(GalleryList, LocksFollowTheIndexAndTheUnlockKeysAndNewMarksTheKeysPresence) {
  prefs->set_int(PrefKeys::Unlocked(0, 6), 1);
  prefs->set_int(PrefKeys::Unlocked(0, 7), 0);
  prefs->set_int(PrefKeys::NewModel(0, 1), 0);  // any value, even 0, shows the mark
  prefs->set_text(PrefKeys::NewModel(0, 3), "x");
  GlobalValues::setIsCategoryScene(false);
  Open();
  for (const Cell& c : AllCells()) {
    if (!c.shown || c.tag == "Ads") continue;
    const int k = std::stoi(c.name);
    EXPECT_EQ(c.lock, (k % 4 == 2 || k % 4 == 3) && k != 6) << k;
    EXPECT_EQ(c.fresh, k == 1 || k == 3) << k;
  }

  // Categories are never locked and never new.
  GlobalValues::setIsCategoryScene(true);
  prefs->set_int(PrefKeys::NewModel(0, 2), 1);
  Open();
  for (const Cell& c : AllCells()) EXPECT_FALSE(c.lock || c.fresh) << c.name;
}

TEST_F(GalleryList, OpeningACategoryLoadsItsPicturesOnceBehindTheOverlay) {
  Open();
  EXPECT_EQ(title(), "Categories");
  Tap(*CellOf(0));
  EXPECT_FALSE(GlobalValues::isCategoryScene());
  EXPECT_EQ(title(), "Animals Case");
  ASSERT_EQ(GlobalValues::listofList[0].size(), 23u) << "no saved paintings: every picture comes at once";
  EXPECT_EQ(GlobalValues::listofList[0][0]->name, "Images/0/0");
  EXPECT_EQ(GlobalValues::listofList[0][9], nullptr) << "a missing picture leaves its entry empty";
  EXPECT_FALSE(panel("loadingPanel").active_self());
  EXPECT_TRUE(panel("backgroundPanel").active_self());
  EXPECT_EQ(list().row_count(), 14);

  // Back to the categories and in again: the list is there at once, nothing is loaded twice.
  TapNamed("Back");
  EXPECT_TRUE(GlobalValues::isCategoryScene());
  EXPECT_EQ(title(), "Categories");
  Tap(*CellOf(0));
  EXPECT_EQ(GlobalValues::listofList[0].size(), 23u);
  EXPECT_FALSE(panel("loadingPanel").active_self());
  EXPECT_EQ(CellOf(1)->child(CellView::kPicture)->get_component<engine::Image>()->sprite->name, "Images/0/1");
}

TEST_F(GalleryList, OpeningAModelRecordsItAndStartsThePlaySceneBehindTheOverlay) {
  prefs->set_int(PrefKeys::NewModel(0, 4), 1);
  GlobalValues::setIsCategoryScene(false);
  Open();
  analytics.take();
  ShowRow(2);
  ASSERT_NE(CellOf(4), nullptr);
  Tap(*CellOf(4));
  EXPECT_TRUE(panel("loadingPanel").active_self());
  EXPECT_EQ(coin().object().get_component<engine::CanvasGroup>()->alpha, 0.0f) << "the coin bar hides for play";
  step(2);
  EXPECT_EQ(GlobalValues::currentModel, 4);
  EXPECT_EQ(GlobalValues::selectedModelsIndex[0], 4);
  EXPECT_FALSE(prefs->has_key(PrefKeys::NewModel(0, 4))) << "opening a new model clears its mark";
  const auto events = analytics.take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, "Poptoy:2.7:ModelOpen:Animals Case:4");
  EXPECT_EQ(world.active_scene(), "Main");
}

TEST_F(GalleryList, ThePlayScenesBackReturnsToTheModelListAtTheModelLastChosen) {
  GlobalValues::setIsCategoryScene(false);
  Open();
  ShowRow(7);
  ASSERT_NE(CellOf(12), nullptr);
  Tap(*CellOf(12));
  step(2);
  ASSERT_EQ(world.active_scene(), "Main");
  gc().Back();
  step();
  ASSERT_EQ(world.active_scene(), "Gallery");
  wait(0.35);
  EXPECT_EQ(title(), "Animals Case");
  const int row = (12 / 6 + 12) / 2;
  EXPECT_EQ(row, 7);
  EXPECT_FLOAT_EQ(list().scroll_position(), std::min(list().row_top(row), list().max_scroll()));
  EXPECT_NE(CellOf(12), nullptr) << "the chosen model is in sight";

  // The seven categories always open at the top.
  GlobalValues::setIsCategoryScene(true);
  GlobalValues::currentCategory = 6;
  Open();
  wait(0.35);
  EXPECT_FLOAT_EQ(list().scroll_position(), 0.0f);
}

TEST_F(GalleryList, TheBackKeyClosesWhatIsOnTopFirst) {
  GlobalValues::setIsCategoryScene(false);
  Open();
  ShowRow(1);
  Tap(*CellOf(2));
  ASSERT_TRUE(panel("UnlockPanel").active_self());
  coin().ShowShopPanel();
  engine::Object& shop = *coin().shopPanel;
  ASSERT_TRUE(shop.active_self());
  step();

  Back();
  wait(0.35);
  EXPECT_FALSE(shop.active_self()) << "the shop goes first";
  EXPECT_TRUE(panel("UnlockPanel").active_self());

  Back();
  wait(0.35);
  EXPECT_FALSE(panel("UnlockPanel").active_self());
  EXPECT_FALSE(GlobalValues::isCategoryScene());

  panel("loadingPanel").set_active(true);
  Back();
  EXPECT_FALSE(GlobalValues::isCategoryScene()) << "nothing while loading";
  panel("loadingPanel").set_active(false);

  Back();
  EXPECT_TRUE(GlobalValues::isCategoryScene());
  EXPECT_EQ(title(), "Categories");
  Back();
  step();
  EXPECT_EQ(world.active_scene(), "Home");
}

}  // namespace
}  // namespace gallery_test
