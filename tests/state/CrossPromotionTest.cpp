// The cross-promotion list as the tiles rotate through it: as long as the rotation's limit, the
// first game repeated at position 1, every other position a game of its own, and in step with
// the icon table that the picture generator draws ads/<k>Ad from.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "state/CrossPromotion.h"
#include "state/GlobalValues.h"
#include "support/build_paths.h"

namespace {

TEST(CrossPromotion, TheListHasOneGamePerIconPosition) {
  GlobalValues::ResetForTests();
  CrossPromotion::adsInitlization();
  ASSERT_TRUE(GlobalValues::appUrls.has_value()) << "an absent list is made";
  const auto& apps = *GlobalValues::appUrls;
  ASSERT_EQ(static_cast<int>(apps.size()), GlobalValues::linkLimit);
  EXPECT_EQ(apps[0], apps[1]);
  EXPECT_EQ(std::set<std::string>(apps.begin() + 1, apps.end()).size(), apps.size() - 1)
      << "positions 1 to 24 are different games";

  // The icons come from the table's rows "position<TAB>name<TAB>identifier<TAB>tagline".
  std::ifstream table(SourceDir() / "assets/games.tsv");
  ASSERT_TRUE(table) << "assets/games.tsv";
  std::string line;
  std::getline(table, line);  // the header
  size_t row = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string position, name, identifier;
    std::getline(fields, position, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, identifier, '\t');
    ASSERT_LT(row, apps.size());
    EXPECT_EQ(position, std::to_string(row));
    EXPECT_EQ(identifier, apps[row]) << "position " << row;
    ++row;
  }
  EXPECT_EQ(row, apps.size());
  const size_t count = apps.size();

  // The menu rebuilds the list on every start: a fresh list, then the same 25 again.
  GlobalValues::appUrls.emplace();
  CrossPromotion::adsInitlization();
  EXPECT_EQ(GlobalValues::appUrls->size(), count);
  GlobalValues::ResetForTests();
}

}  // namespace
