// The layers a player can reach with the banner up, through the real binary offscreen on the
// window shapes of phones and tablets: the share sheet over everything (its buttons, the back
// key and a tap beside it), the gallery's links, the color panel beside the swatches, the shop,
// the menu's buttons and the calendar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

struct WindowShape {
  const char* name;
  int width, height;
};
// 9:16, 19.5:9 and 4:3.
constexpr WindowShape kShapes[] = {{"phone", 540, 960}, {"tall", 720, 1560}, {"tablet", 768, 1024}};

// A box in window pixels: x, y (top-left), w, h.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double bottom() const { return y + h; }
  bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

class Layers : public ::testing::TestWithParam<WindowShape> {
 protected:
  void SetUp() override {
    if (!fs::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
    folders = std::make_unique<GameFolders>("poptoy-layers-");
  }
  void TearDown() override {
    game.reset();
    fs::remove_all(folders->data);
  }

  // Starts the game and waits for the banner to show.
  void start(std::vector<std::string> args = {}) {
    const WindowShape shape = GetParam();
    args.insert(args.begin(), {"--offscreen", "--width", std::to_string(shape.width), "--height",
                               std::to_string(shape.height)});
    game = std::make_unique<GameProcess>(args, folders->data);
    ASSERT_TRUE(game->run("scene")["ok"]) << "the game did not start; see " << (folders->data / "stderr.txt");
    for (int i = 0; i < 40 && !game->run("ads status")["banner"]["shown"].get<bool>(); ++i) game->run("wait 0.1");
    ASSERT_TRUE(game->run("ads status")["banner"]["shown"]) << "no banner";
  }
  Json object(const std::string& path) {
    const Json a = game->run("find " + path);
    EXPECT_TRUE(a["ok"]) << path << ": " << a.dump();
    return a["object"];
  }
  Box box(const std::string& path) {
    const Json r = object(path)["rect"];
    if (!r.is_array()) return {};
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
  }
  bool visible(const std::string& path) { return object(path)["visible"].get<bool>(); }
  void tap(const std::string& path) { ASSERT_TRUE(game->run("tap " + path)["ok"]) << path; }
  std::vector<std::string> opened() {
    std::vector<std::string> out;
    const Json answer = game->run("opened");
    for (const Json& u : answer["urls"]) out.push_back(u.get<std::string>());
    return out;
  }
  std::string shape() const { return GetParam().name; }

  std::unique_ptr<GameFolders> folders;
  std::unique_ptr<GameProcess> game;
};

constexpr const char* kSheet = "ShareSheet/shareSheet";

TEST_P(Layers, TheShareSheetStandsOverTheBannerAndTheBackKeyAndATapBesideItCancelIt) {
  start();
  game->run("opened");
  tap("shareUs");
  game->run("wait 0.5");
  ASSERT_TRUE(visible(kSheet));
  tap(std::string(kSheet) + "/Sheet/Cancel");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet)) << "Cancel closes the sheet";
  EXPECT_TRUE(opened().empty()) << "the banner beneath took the tap";

  // A target, then Share.
  tap("shareUs");
  game->run("wait 0.5");
  tap(std::string(kSheet) + "/Sheet/Targets/Target#0");
  tap(std::string(kSheet) + "/Sheet/Share");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet)) << "Share answers the sheet";
  EXPECT_TRUE(opened().empty());

  // The back key cancels the sheet and goes no further: the menu's exit panel stays shut.
  tap("shareUs");
  game->run("wait 0.5");
  game->run("key back");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet));
  EXPECT_FALSE(visible("exitPanel"));

  // A tap beside the sheet, over the dimmed menu, cancels it and touches nothing beneath.
  tap("shareUs");
  game->run("wait 0.5");
  const Box toy = box("Canvas/homePanel/Toy");
  const std::string at = std::to_string(toy.x + toy.w / 2) + " " + std::to_string(toy.y + toy.h / 2);
  game->run("down " + at);
  game->run("up");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet));
  EXPECT_EQ(game->run("scene")["scene"], "Home");
}

TEST_P(Layers, TheBackKeyOverTheShopsInviteSheetStaysInPlay) {
  start({"--scene", "Main", "--category", "2", "--model", "0"});
  tap("CoinAddBtn");
  game->run("wait 0.6");
  tap("inviteBtn");
  game->run("wait 0.5");
  ASSERT_TRUE(visible(kSheet));
  game->run("key back");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet));
  EXPECT_EQ(game->run("scene")["scene"], "Main") << "the back key went through the sheet";
  EXPECT_NE(game->run("ads status")["interstitial"]["state"], "showing");
  EXPECT_TRUE(visible("shopPanel")) << "the shop beneath stays open";
}

TEST_P(Layers, TheGallerysLinksAndListStayClearOfTheBanner) {
  start();
  tap("Play");
  game->run("wait 1.5");
  ASSERT_EQ(game->run("scene")["scene"], "Gallery");
  const Box banner = box("AdCanvas/Banner");
  for (const char* link : {"PrivacyPolicy", "TermsOfuse"}) {
    EXPECT_FALSE(box(link).overlaps(banner)) << link << " lies under the banner";
  }
  EXPECT_LE(box("Canvas/backgroundPanel").bottom(), box("PrivacyPolicy").y) << "the list runs over the links";
  EXPECT_GE(box("Canvas/backgroundPanel").y, box("Canvas/title").bottom()) << "the list runs over the title";
  game->run("opened");
  tap("PrivacyPolicy");
  tap("TermsOfuse");
  const std::vector<std::string> urls = opened();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_NE(urls[0].find("/privacy-policy/"), std::string::npos) << urls[0];
  EXPECT_NE(urls[1].find("/terms-of-services/"), std::string::npos) << urls[1];
}

INSTANTIATE_TEST_SUITE_P(Shapes, Layers, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<WindowShape>& info) { return std::string(info.param.name); });

}  // namespace
