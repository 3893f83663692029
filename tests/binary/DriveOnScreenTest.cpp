// The drive cannot report a tap that pressed nothing as done: a row of the gallery's list
// beyond what the list shows is "not on screen" (and `find` says so, with its box), until
// `reveal` scrolls the list to it through a finger's drags.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kList = "Canvas/backgroundPanel/simpleDemo/scroller";

bool inside(const Json& box, const Json& view) {
  const double y = box[1], h = box[3], top = view[1], bottom = top + view[3].get<double>();
  return y >= top - 0.5 && y + h <= bottom + 0.5;
}

TEST(DriveOnScreen, ARowBeyondTheListIsNotTappedUntilItIsRevealed) {
  if (!fs::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
  const GameFolders folders("poptoy-onscreen-");
  {
    GameProcess game({"--headless"}, folders.data);
    ASSERT_TRUE(game.run("tap Play")["ok"]);
    game.run("wait 2.5");
    const std::string list(kList);
    // The seventh category's box, in the fourth row, below the view.
    const std::string row = list + "/Content/3/6";
    const Json view = game.run("find " + list)["object"];
    ASSERT_TRUE(view["rect"].is_array()) << view.dump();

    Json found = game.run("find " + row)["object"];
    EXPECT_EQ(found["onscreen"], false);
    ASSERT_TRUE(found["rect"].is_array());
    EXPECT_FALSE(inside(found["rect"], view["rect"]));
    const Json refused = game.run("tap " + row);
    EXPECT_EQ(refused["ok"], false);
    EXPECT_EQ(refused["error"], "\"" + row + "\" is not on screen");
    EXPECT_EQ(game.run("find " + list)["object"]["scroll"], 0.0) << "the refused tap pressed nothing";
    EXPECT_EQ(game.run("find Canvas/title")["object"]["text"], "Categories");

    const Json revealed = game.run("reveal " + row);
    ASSERT_EQ(revealed["ok"], true) << revealed.dump();
    EXPECT_EQ(revealed["object"]["path"], row);
    EXPECT_EQ(revealed["object"]["onscreen"], true);
    // The last row's boxes stand taller than the row, so at the list's end the box's top is in
    // view but its foot still under the view's edge: as far as a finger can bring it.
    const Json& box = revealed["object"]["rect"];
    EXPECT_GT(box[1].get<double>(), view["rect"][1].get<double>());
    EXPECT_LT(box[1].get<double>() + box[3].get<double>() / 2,
              view["rect"][1].get<double>() + view["rect"][3].get<double>());
    EXPECT_GT(game.run("find " + list)["object"]["scroll"].get<double>(), 0.0) << "the list itself scrolled";
    EXPECT_TRUE(game.run("tap " + row)["ok"]);
    game.run("wait 0.5");
    EXPECT_NE(game.run("find Canvas/title")["object"]["text"], "Categories") << "the tap opened the category";
    game.run("key back");
    game.run("wait 0.5");

    const Json up = game.run("reveal " + list + "/Content/1/2");
    EXPECT_TRUE(inside(up["object"]["rect"], view["rect"])) << up.dump();
    EXPECT_EQ(up["object"]["onscreen"], true);
    EXPECT_EQ(game.run("reveal Nowhere")["error"], "no object at \"Nowhere\"");
  }
  fs::remove_all(folders.data);
}

}  // namespace
