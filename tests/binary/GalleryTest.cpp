// The gallery through the real binary, offscreen: the walk from the menu's Play to the category
// list, into "Animals Case", an unlock for coins, a visit of the toy and back to the list where
// it was, a cross-promotion tile, and a video offer without internet; with screenshots of the
// category list, a model list with locks and a tile, the unlock panel and a toast, kept in the
// build folder under screenshots/.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "support/build_paths.h"
#include "support/game_process.h"
#include "support/local_http_server.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kContent = "Canvas/backgroundPanel/simpleDemo/scroller/Content";

class GalleryApp : public GameRunTest {
 protected:
  GalleryApp() : GameRunTest("gallery") {}
  void SetUp() override {
    GameRunTest::SetUp();
    if (IsSkipped()) return;
    game = std::make_unique<GameProcess>(std::vector<std::string>{"--offscreen"}, dir);
    ASSERT_EQ(game->run("scene")["scene"], "Home") << "the game did not start; see " << (dir / "stderr.txt");
  }

  Json ok(const std::string& command) {
    Json a = game->run(command);
    EXPECT_TRUE(a["ok"]) << command << ": " << a.dump();
    return a;
  }

  // The shown cells of the rows in sight, by "tag/name": their objects as the tree reports them.
  std::map<std::string, Json> Cells() {
    std::map<std::string, Json> out;
    Json tree = ok(std::string("tree ") + kContent + " 3");
    for (const Json& row : tree["tree"][0]["children"]) {
      if (!row["active"] || row["row"].is_null()) continue;
      for (const Json& cell : row["children"]) {
        if (cell["active"]) out[cell["tag"].get<std::string>() + "/" + cell["name"].get<std::string>()] = cell;
      }
    }
    return out;
  }
  static bool Locked(const Json& cell) { return cell["children"][2]["active"]; }

  void Shot(const std::string& name) {
    Json a = ok("screenshot " + (shots / (name + ".png")).string());
    EXPECT_TRUE(fs::exists(shots / (name + ".png"))) << a.dump();
  }
  // Drags the list up by that many window pixels and holds the finger still before it lifts,
  // so that the list stops where it was left.
  void Scroll(int window_px) {
    ok("down 270 700");
    for (int moved = 10; moved <= window_px; moved += 10) ok("move 270 " + std::to_string(700 - moved));
    ok("step 30");
    ok("up");
    ok("wait 0.5");
  }
};

TEST_F(GalleryApp, FromPlayToAToyAndBack) {
  ok("tap Play");
  ok("wait 0.5");
  ASSERT_EQ(game->run("scene")["scene"], "Gallery");
  EXPECT_EQ(ok("find Canvas/title")["object"]["text"], "Categories");
  ok("wait 2");  // the title art writes itself in

  // Eight cells in four rows, the tile at cell 6 showing the first game of the list.
  EXPECT_EQ(ok("find scroller")["object"]["rows"], 4);
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 8u) << ok(std::string("tree ") + kContent + " 3").dump();
  ASSERT_TRUE(cells.count("Ads/1"));
  EXPECT_EQ(cells["Ads/1"]["children"][1]["sprite"], "ads/1Ad");
  for (int k = 0; k < 7; ++k) {
    ASSERT_TRUE(cells.count("Untagged/" + std::to_string(k))) << k;
    EXPECT_FALSE(Locked(cells["Untagged/" + std::to_string(k)])) << "categories are never locked";
  }
  Shot("gallery_categories");

  // "Animals Case": 27 cells in 14 rows, the third and fourth of every four locked.
  ok("tap " + cells["Untagged/0"]["path"].get<std::string>());
  ok("wait 0.5");
  EXPECT_EQ(ok("find Canvas/title")["object"]["text"], "Animals Case");
  EXPECT_EQ(ok("find scroller")["object"]["rows"], 14);
  EXPECT_FALSE(ok("find loadingPanel")["object"]["active"]);
  cells = Cells();
  for (int k : {0, 1, 4, 5}) EXPECT_FALSE(Locked(cells["Untagged/" + std::to_string(k)])) << k;
  for (int k : {2, 3}) EXPECT_TRUE(Locked(cells["Untagged/" + std::to_string(k)])) << k;

  // Down the list: locks and the first tile in sight.
  Scroll(140);
  EXPECT_NEAR(ok("find scroller")["object"]["scroll"].get<double>(), 280.0, 30.0);
  cells = Cells();
  ASSERT_TRUE(cells.count("Ads/1")) << "the tile at cell 6";
  ASSERT_TRUE(cells.count("Untagged/6"));
  EXPECT_TRUE(Locked(cells["Untagged/6"]));
  Shot("gallery_models");

  // Model 2 for 100 coins: the balance, the key, the mark, and the toy at the next tap.
  ASSERT_TRUE(cells.count("Untagged/2"));
  const std::string model2 = cells["Untagged/2"]["path"];
  ok("tap " + model2);
  ok("wait 0.5");
  EXPECT_TRUE(ok("find UnlockPanel")["object"]["active"]);
  EXPECT_EQ(ok("find unlockCoinText")["object"]["text"], "100 Coins");
  Shot("gallery_unlock");
  ok("tap unlockByCoinBtn");
  EXPECT_EQ(ok("prefs get coinsValue")["value"], 100);
  EXPECT_EQ(ok("prefs get U0-2")["value"], 1);
  EXPECT_FALSE(ok("find " + model2 + "/Lock")["object"]["active"]);
  ok("wait 0.5");
  EXPECT_FALSE(ok("find UnlockPanel")["object"]["active"]);
  ok("tap " + model2);
  ok("wait 0.5");
  ASSERT_EQ(game->run("scene")["scene"], "Main") << "the unlocked model opens at once";
  EXPECT_TRUE(ok("find Model")["ok"]);

  // Back in the list, scrolled to the model: its row at the top.
  ok("tap Back");
  ok("wait 0.6");
  game->run("ads close");  // the interstitial that leaving the toy may bring
  ok("step 2");
  ASSERT_EQ(game->run("scene")["scene"], "Gallery");
  EXPECT_EQ(ok("find Canvas/title")["object"]["text"], "Animals Case");
  const Json list = ok("find scroller")["object"];
  EXPECT_NEAR(list["scroll"].get<double>(), 440.0, 0.5) << "row 1 (model 2) at the top";
  cells = Cells();
  ASSERT_TRUE(cells.count("Untagged/2"));
  EXPECT_FALSE(Locked(cells["Untagged/2"]));
  ASSERT_TRUE(cells.count("Untagged/7"));
  EXPECT_TRUE(Locked(cells["Untagged/7"]));

  // A tile opens its game's store page and moves on to the next free position.
  ok("opened");
  ASSERT_TRUE(cells.count("Ads/1"));
  const std::string tile = cells["Ads/1"]["path"];
  ok("tap " + tile);
  EXPECT_EQ(ok("opened")["urls"], Json::array({"market://details?id=com.wendlemoor.pebblestack"}));
  EXPECT_EQ(ok("find " + tile + "/Picture")["object"]["sprite"], "ads/5Ad");
  EXPECT_EQ(ok("prefs get Ads1")["value"], 5);

  // No internet: the video offer says so and the panel stays.
  ok("config set probe.url " + LocalHttpServer::closed_port_url());
  ASSERT_TRUE(cells.count("Untagged/3"));
  ok("tap " + cells["Untagged/3"]["path"].get<std::string>());
  ok("wait 0.5");
  ok("tap watchVideoAd");
  ok("step 2");
  const Json toast = ok("find Canvas/Toast/Body/Text")["object"];
  EXPECT_EQ(toast["text"], "Internet is not Available.");
  EXPECT_EQ(toast["alpha"], 1.0);
  EXPECT_TRUE(ok("find UnlockPanel")["object"]["active"]);
  Shot("gallery_toast");
  ok("wait 1.6");
  EXPECT_EQ(ok("find Canvas/Toast/Body/Text")["object"]["alpha"], 0.0);
}

// A probe server that answers after five seconds, past the probe's three: the frames go on
// while the probe waits, the unlock panel's buttons and the back key do nothing meanwhile, and
// the outcome is the one a frozen wait gave: no internet, said once the probe gives up.
TEST_F(GalleryApp, TheProbeWaitsWhileTheFramesGoOn) {
  // Headless, so that the frames before the probe's timeout take no time to draw, and with no
  // threads of the game's own, as in the browser: the ads, the pictures and the probe get done
  // by the frames alone.
  game.reset();
  setenv("POPTOY_THREADS", "0", 1);
  game = std::make_unique<GameProcess>(std::vector<std::string>{"--headless"}, dir);
  unsetenv("POPTOY_THREADS");
  LocalHttpServer server;
  ok("config set probe.url " + server.url("/slow"));
  ok("prefs set coinsValue int 0");
  ok("tap Play");
  ok("wait 0.5");
  ok("tap " + Cells()["Untagged/0"]["path"].get<std::string>());
  ok("wait 0.5");
  auto cells = Cells();
  ASSERT_TRUE(cells.count("Untagged/3"));
  ok("tap " + cells["Untagged/3"]["path"].get<std::string>());
  ok("wait 0.5");
  ASSERT_TRUE(ok("find UnlockPanel")["object"]["active"]);
  auto toast = [&] { return ok("find Canvas/Toast/Body/Text")["object"]; };
  auto seconds_since = [](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  };

  const auto asked = std::chrono::steady_clock::now();
  ok("tap watchVideoAd");
  EXPECT_LT(seconds_since(asked), 1.0) << "the tap is answered while the probe waits";
  const int64_t frame = ok("time")["frame"];
  ok("wait 0.5");
  EXPECT_EQ(ok("time")["frame"].get<int64_t>(), frame + 30);
  EXPECT_EQ(toast()["alpha"], 0.0) << "nothing is said before the probe answers";
  for (const char* press : {"tap unlockByCoinBtn", "tap BuyCoins", "tap closeUnLockPanel", "key back"}) ok(press);
  ok("wait 0.5");
  EXPECT_EQ(toast()["alpha"], 0.0) << "the panel's buttons did nothing (no \"Not enough coins\")";
  EXPECT_TRUE(ok("find UnlockPanel")["object"]["active"]);
  EXPECT_LT(seconds_since(asked), 2.0);

  while (toast()["alpha"] == 0.0 && seconds_since(asked) < 10.0) {
    ok("wait 0.05");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GE(seconds_since(asked), 2.7) << "the probe gave up at its timeout";
  EXPECT_EQ(toast()["text"], "Internet is not Available.");
  EXPECT_TRUE(ok("find UnlockPanel")["object"]["active"]);
  EXPECT_GT(ok("time")["frame"].get<int64_t>(), frame + 100) << "frames ran all the while";
  EXPECT_EQ(ok("prefs get coinsValue")["value"], 0);
  EXPECT_EQ(ok("ads status")["rewarded"]["state"], "loaded") << "no video was shown";
}

}  // namespace
