// The cross-promotion tiles (which game a tile shows, the tap, the rotation and its wrap), the
// toast's timing, and the title art's write-in.
#include <map>
#include <set>

#include "gallery/AnimationManager.h"
#include "gallery/GalleryWorld.h"

namespace gallery_test {
namespace {

class Tiles : public GalleryWorld {
 protected:
  std::string IconOf(const engine::Object& tile) const {
    const auto& s = tile.child(CellView::kPicture)->get_component<engine::Image>()->sprite;
    return s ? s->name : "";
  }
};

TEST_F(Tiles, ATapOpensTheStoreAndMovesTheTileWithoutMovingThePlayer) {
  GlobalValues::currentCategory = 3;
  GlobalValues::currentModel = 4;
  GlobalValues::selectedModelsIndex[3] = 4;
  Open();
  ShowRow(3);
  engine::Object* tile = CellOf(1, "Ads");
  ASSERT_NE(tile, nullptr) << "category grid: one tile, at cell 6";
  EXPECT_EQ(IconOf(*tile), "ads/1Ad");
  links.take();

  Tap(*tile);
  Tap(*tile);
  EXPECT_EQ(links.take(), (std::vector<std::string>{"market://details?id=com.wendlemoor.pebblestack",
                                                    "market://details?id=com.wendlemoor.lanternloft"}));
  // The longest list's tiles 0 to 4 hold positions 0 to 4: 1 goes to 5, then 6.
  EXPECT_EQ(prefs->get_int(PrefKeys::AdsTile(1)), 6);
  EXPECT_EQ(IconOf(*tile), "ads/6Ad");
  EXPECT_TRUE(GlobalValues::isCategoryScene());
  EXPECT_EQ(GlobalValues::currentCategory, 3);
  EXPECT_EQ(GlobalValues::currentModel, 4);
  EXPECT_EQ(GlobalValues::selectedModelsIndex[3], 4);
}

// The worked example: 23 models mark the positions of tiles 0 to 4; a tile on 24 wraps past 0,
// which tile 0 holds.
TEST_F(Tiles, TheRotationSkipsEveryShownPositionAndWraps) {
  prefs->set_int(PrefKeys::AdsTile(1), 24);
  GlobalValues::setIsCategoryScene(false);
  Open();
  AdsManager& manager = *world.find("adsManager")->get_component<AdsManager>();
  EXPECT_EQ(GlobalValues::adsCells, 5);
  std::vector<bool> marked(25, false);
  for (int k : {0, 24, 2, 3, 4}) marked[static_cast<size_t>(k)] = true;
  EXPECT_EQ(manager.linkTrack, marked);

  ShowRow(3);
  engine::Object* tile = CellOf(1, "Ads");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(IconOf(*tile), "ads/24Ad");
  Tap(*tile);
  EXPECT_EQ(prefs->get_int(PrefKeys::AdsTile(1)), 1);
  EXPECT_EQ(IconOf(*tile), "ads/1Ad");
  Tap(*tile);
  EXPECT_EQ(prefs->get_int(PrefKeys::AdsTile(1)), 5) << "2, 3 and 4 are on screen";

  // A stored position the list does not have is bad data: the tile shows its own.
  prefs->set_int(PrefKeys::AdsTile(2), 99);
  EXPECT_EQ(manager.PositionOfTile(2), 2);
}

// The gallery started on a short list; a tile tapped in a long one still moves onto a game that
// no tile of that list shows.
TEST_F(Tiles, ATileTappedInALongerListThanTheFirstMovesOntoAGameNoOtherTileShows) {
  GlobalValues::currentCategory = 6;  // 10 models: tiles 0 to 2
  Open();
  Tap(*CellOf(0));  // 23 models: tiles 1 to 4 on its rows
  ASSERT_FALSE(GlobalValues::isCategoryScene());
  ASSERT_EQ(GlobalValues::currentCategory, 0);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ShowRow(3);
    engine::Object* tile = CellOf(1, "Ads");
    ASSERT_NE(tile, nullptr);
    Tap(*tile);
    // Each tile's game, the list scrolled over all its rows.
    std::map<int, std::string> shown;
    for (int row : {3, 6, 9, 12}) {
      ShowRow(row);
      step();
      for (int t = 1; t <= 4; ++t) {
        if (engine::Object* other = CellOf(t, "Ads")) shown[t] = IconOf(*other);
      }
    }
    ASSERT_EQ(shown.size(), 4u);
    std::set<std::string> games;
    for (const auto& [t, icon] : shown) games.insert(icon);
    EXPECT_EQ(games.size(), shown.size()) << "two tiles show one game";
  }
}

class Animations : public GalleryWorld {};

// Each toast schedules its own hide and none is cancelled: a second message within the first's
// time disappears when the first one's hide falls due.
TEST_F(Animations, ASecondToastGoesWithTheFirstOnesHide) {
  Open();
  Toast& t = *Toast::current.get();
  EXPECT_EQ(toast(), "") << "hidden from the start";
  t.Show("Not enough coins", 1.5f);
  wait(0.5);
  t.Show("Ad Not Available", 1.5f);
  EXPECT_EQ(toast(), "Ad Not Available");
  wait(0.95);
  EXPECT_EQ(toast(), "Ad Not Available");
  wait(0.1);
  EXPECT_EQ(toast(), "") << "at 1.5 s, the first toast's hide";
}

TEST_F(Animations, TheTitleIsWrittenInWordByWordThenTheIconSpringsIn) {
  Open();
  engine::Object& art = *world.find("AnimationManager")->find_child("title");
  auto fill = [&](size_t i) { return art.child(i)->get_component<engine::Image>()->fill_amount; };
  engine::Object& icon = *art.child(art.child_count() - 1);
  EXPECT_GT(fill(0), 0.0f);
  EXPECT_EQ(fill(1), 0.0f);
  wait(0.45);
  EXPECT_EQ(fill(1), 0.0f) << "1.9 a second: the first word takes about 0.53 s";
  wait(0.15);
  EXPECT_EQ(fill(0), 1.0f);
  EXPECT_GT(fill(1), 0.0f);
  EXPECT_EQ(fill(2), 0.0f);
  EXPECT_EQ(icon.local_scale(), glm::vec3(0.0f));
  wait(1.1);
  EXPECT_EQ(fill(2), 1.0f);
  EXPECT_GT(icon.local_scale().x, 0.0f);
  wait(1.2);
  EXPECT_NEAR(icon.local_scale().x, 1.0f, 1e-4f) << "the repeated request leaves one spring-in";

  // A fourth fill image that is not full keeps the icon from ever coming.
  auto& manager = *world.find("AnimationManager")->get_component<AnimationManager>();
  engine::Object& extra = art.create_child("Word");
  extra.add_component<engine::Image>().fill_amount = 0.5f;
  icon.set_parent(nullptr);
  icon.set_parent(&art);  // the icon is last again
  EXPECT_FALSE(manager.checkFillAmount());
}

}  // namespace
}  // namespace gallery_test
