/*
 * Checks the list layout with its ad tiles, the accessors backed by the preference store, and the
 * starting values of the shared game state. That state is static and outlives a test, so the
 * fixture resets it and attaches an in-memory store before each one. Layout tests set
 * iscategoryScene and currentCategory first, then call requiredDataBlocks, which returns the row
 * count and leaves the cell counts and tile offset in GlobalValues for the test to read.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

namespace {

class GlobalValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.set_echo(false);
    prefs.open_in_memory();
    GlobalValues::ResetForTests();
    GlobalValues::UsePrefs(&prefs);
  }
  // Declared before prefs, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  engine::Log log;
  engine::PrefStore prefs{log};
};

// Rows hold two cells, rounded up. Category 0 has 23 models, and tiles at cells 6, 12, 18 and 24
// make 27 cells in 14 rows.
struct RowsCase {
  bool categories;
  int category;
  int adsCells, totalCells, rows;
};

TEST_F(GlobalValuesTest, RequiredDataBlocksMatchesTheCatalogTable) {
  const RowsCase cases[] = {
      {true, 0, 1, 8, 4},   {false, 0, 4, 27, 14}, {false, 1, 3, 20, 10}, {false, 2, 1, 10, 5},
      {false, 3, 1, 11, 6}, {false, 4, 2, 15, 8},  {false, 5, 2, 17, 9},  {false, 6, 1, 11, 6},
  };
  for (const auto& c : cases) {
    GlobalValues::iscategoryScene = c.categories;
    GlobalValues::currentCategory = c.category;
    SCOPED_TRACE(c.categories ? "categories" : GlobalValues::categories[c.category]);
    EXPECT_EQ(GlobalValues::requiredDataBlocks(), c.rows);
    EXPECT_EQ(GlobalValues::adsCells, c.adsCells);
    EXPECT_EQ(GlobalValues::totalCells, c.totalCells);
    EXPECT_EQ(GlobalValues::totalIcons, c.totalCells);
    EXPECT_EQ(GlobalValues::adsOffset, 6);
  }
}

TEST_F(GlobalValuesTest, EveryItemGetsACellBesideTheTiles) {
  // Tiles sit at the positive multiples of adsOffset; the rest of the cells hold items in order.
  for (int c = -1; c < GlobalValues::kCategoryCount; ++c) {
    // -1 stands for the list of categories itself, which has 7 items; 0 to 6 are the model lists.
    GlobalValues::iscategoryScene = c < 0;
    GlobalValues::currentCategory = c < 0 ? 0 : c;
    GlobalValues::requiredDataBlocks();
    const int n = c < 0 ? 7 : GlobalValues::totalModels[c];
    int tiles = 0;
    // Counting starts at 1 because cell 0 is also a multiple of the offset, yet holds an item.
    for (int cell = 1; cell < GlobalValues::totalCells; ++cell) tiles += cell % GlobalValues::adsOffset == 0;
    EXPECT_EQ(tiles, GlobalValues::adsCells) << "list " << c;
    EXPECT_EQ(GlobalValues::totalCells - tiles, n) << "list " << c;
  }
}

TEST_F(GlobalValuesTest, RemovedAdsLeaveNoTilesAndWidenTheOffset) {
  prefs.set_int(PrefKeys::RemoveAds, 1);
  GlobalValues::iscategoryScene = false;
  // Category 6 has 10 models in cells 0 to 9, so an offset of 11 falls past the end and no tile
  // appears.
  GlobalValues::currentCategory = 6;
  EXPECT_EQ(GlobalValues::requiredDataBlocks(), 5);
  EXPECT_EQ(GlobalValues::adsCells, 0);
  EXPECT_EQ(GlobalValues::adsOffset, 11);
  // The wider offset stays for the rest of the run, even after the key is gone.
  prefs.delete_key(PrefKeys::RemoveAds);
  GlobalValues::currentCategory = 0;
  // 23 models with tiles at cells 11 and 22: 25 cells in 13 rows.
  EXPECT_EQ(GlobalValues::requiredDataBlocks(), 13);
  EXPECT_EQ(GlobalValues::adsCells, 2);
  EXPECT_EQ(GlobalValues::adsOffset, 11);
  // "removeAds" is another key and plays no part here.
  EXPECT_FALSE(prefs.has_key(PrefKeys::removeAds));
}

TEST_F(GlobalValuesTest, AccessorsReadTheStoreWithTheirDefaults) {
  EXPECT_FALSE(GlobalValues::IsVibrationOn());
  EXPECT_EQ(GlobalValues::removeAds(), 0);
  prefs.set_int(PrefKeys::IsVibrationOn, 2);
  EXPECT_FALSE(GlobalValues::IsVibrationOn()) << "only exactly 1 means on";
  GlobalValues::SetIsVibrationOn(true);
  EXPECT_EQ(prefs.get_int(PrefKeys::IsVibrationOn), 1);
  EXPECT_TRUE(GlobalValues::IsVibrationOn());
  GlobalValues::SetIsVibrationOn(false);
  // The default of -1 shows that 0 was really stored and the key not just left absent.
  EXPECT_EQ(prefs.get_int(PrefKeys::IsVibrationOn, -1), 0);
  prefs.set_int(PrefKeys::removeAds, 3);
  EXPECT_EQ(GlobalValues::removeAds(), 3);
  EXPECT_EQ(prefs.get_int(PrefKeys::RemoveAds, 0), 0) << "the two remove-ads keys are separate";
}

TEST_F(GlobalValuesTest, InitializeListOfListAppendsSevenEmptyLists) {
  GlobalValues::initializeListOfList();
  ASSERT_EQ(GlobalValues::listofList.size(), 7u);
  for (const auto& list : GlobalValues::listofList) EXPECT_TRUE(list.empty());
  GlobalValues::initializeListOfList();
  EXPECT_EQ(GlobalValues::listofList.size(), 14u) << "a second call appends seven more";
}

TEST_F(GlobalValuesTest, InitialValuesAndCatalog) {
  EXPECT_TRUE(GlobalValues::isCategoryScene());
  EXPECT_EQ(GlobalValues::linkLimit, 25);
  // An empty optional means the list has not been made yet, which differs from a list with no
  // entries.
  EXPECT_FALSE(GlobalValues::appUrls.has_value());
  int total = 0;
  for (int n : GlobalValues::totalModels) total += n;
  EXPECT_EQ(total, 97);
  // Category 4 has 13 models, so 12 is its last index and 13 is one past it. Categories run from 0
  // to 6, so 7 and -1 are refused as well.
  EXPECT_TRUE(GlobalValues::IsInCatalog(4, 12));
  EXPECT_FALSE(GlobalValues::IsInCatalog(4, 13));
  EXPECT_FALSE(GlobalValues::IsInCatalog(7, 0));
  EXPECT_FALSE(GlobalValues::IsInCatalog(-1, 0));
}

}  // namespace
