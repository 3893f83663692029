// Advertising through the real binary: the banner and the color controls at the start of play,
// an interstitial after six completed sides and a fresh one loading once it is closed, the
// remove-ads keys across a restart, the client's log lines and the `ads` commands' answers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/game_process.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class AdsRun : public GameRunTest {
 protected:
  AdsRun() : GameRunTest("ads") {}

  void start(const std::string& backend = "--headless") {
    game.reset();
    game = std::make_unique<GameProcess>(
        std::vector<std::string>{backend, "--scene", "Main", "--category", "2", "--model", "0"}, dir);
    ASSERT_EQ(game->run("scene")["scene"], "Main") << "the game did not start; see " << (dir / "stderr.txt");
    // Nothing runs before the first command; the first frame starts the ads' loads.
    game->run("step");
  }

  std::vector<std::string> log_lines() {
    std::vector<std::string> out;
    const Json answer = game->run("log");
    for (const Json& l : answer["lines"]) out.push_back(l["text"].get<std::string>());
    return out;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<std::string> requested() {
    std::vector<std::string> out;
    const Json status = game->run("ads status");
    for (const Json& r : status["requests"]) out.push_back(r["format"].get<std::string>());
    return out;
  }

  // Presses every bubble of the side in play and waits for the toy to spring back.
  void CompleteSide() {
    Json tree = game->run("tree Model 3");
    ASSERT_TRUE(tree["ok"]) << tree.dump();
    for (const Json& group : tree["tree"][0]["children"]) {
      for (const Json& b : group["children"]) {
        if (b["screen"].is_null() || b.value("blend", 0.0) > 50.0) continue;
        game->run("down " + std::to_string(b["screen"][0].get<double>()) + " " +
                  std::to_string(b["screen"][1].get<double>()));
        game->run("up");
      }
    }
    game->run("wait 1.8");
  }
};

TEST_F(AdsRun, TheBannerLoadsAtTheBottomAndAfterSixSidesAnInterstitialShowsAndIsReplaced) {
  start();
  Json status = game->run("ads status");
  EXPECT_EQ(status["banner"]["state"], "loading");
  EXPECT_EQ(status["interstitial"]["state"], "loading");
  EXPECT_EQ(status["rewarded"]["state"], "loading");
  EXPECT_EQ(status["rewardedInterstitial"]["state"], "none");
  ASSERT_EQ(status["requests"].size(), 3u);
  EXPECT_EQ(status["requests"][0], (Json{{"format", "banner"},
                                         {"unit", "wm-unit/poptoy/banner-1"},
                                         {"extras", {{"is_designed_for_families", "true"}}}}));

  game->run("wait 1.7");
  status = game->run("ads status");
  EXPECT_EQ(status["banner"], (Json{{"state", "loaded"}, {"shown", true}}));
  EXPECT_EQ(status["interstitial"]["state"], "loaded");
  EXPECT_EQ(game->run("find colorsBtns")["object"]["position"], game->run("find Onadpos")["object"]["position"]);
  const auto started = log_lines();

  EXPECT_TRUE(has(started, "BannerdLoaded_1 event received."));
  EXPECT_TRUE(has(started, "HandleInterstitialLoaded event received."));
  EXPECT_TRUE(has(started, "HandleRewardBasedVideoLoaded event received."));

  for (int i = 0; i < 5; ++i) CompleteSide();
  EXPECT_EQ(game->run("ads status")["interstitial"]["state"], "loaded");
  CompleteSide();
  EXPECT_EQ(game->run("ads status")["interstitial"]["state"], "showing");
  EXPECT_TRUE(has(log_lines(), "HandleInterstitialOpened event received"));

  EXPECT_EQ(game->run("ads close"), (Json{{"ok", true}, {"closed", "interstitial"}}));
  status = game->run("ads status");
  EXPECT_EQ(status["interstitial"]["state"], "loading");
  EXPECT_EQ(status["requests"].back()["format"], "interstitial");
  EXPECT_TRUE(has(log_lines(), "HandleInterstitialClosed event received"));
  EXPECT_EQ(game->run("scene")["scene"], "Main");
  EXPECT_FALSE(game->run("ads close")["ok"]) << "nothing is on screen any more";
}

TEST_F(AdsRun, AfterRemoveAdsARestartAsksOnlyForTheVideoWhichStillPays) {
  start();
  game->run("prefs set RemoveAds int 1");
  start();
  EXPECT_EQ(requested(), std::vector<std::string>{"rewarded"});
  game->run("wait 1.1");
  const Json status = game->run("ads status");
  EXPECT_EQ(status["banner"], (Json{{"state", "none"}, {"shown", false}}));
  EXPECT_EQ(status["rewarded"]["state"], "loaded");
  EXPECT_EQ(game->run("find colorsBtns")["object"]["position"], game->run("find OffAdPos")["object"]["position"]);
}

TEST_F(AdsRun, StoredRemoveAdsLowerCaseMeansNoAdObjectAndNoRequest) {
  start();
  game->run("prefs set removeAds int 1");
  start();
  game->run("wait 1.1");
  EXPECT_FALSE(game->run("find Ads")["ok"]);
  EXPECT_TRUE(requested().empty());
}

TEST_F(AdsRun, TheSteeringCommandsChangeLaterLoadsAndBadOnesAnswerAnError) {
  start();
  EXPECT_EQ(game->run("ads fill off"), (Json{{"ok", true}, {"fill", false}}));
  EXPECT_EQ(game->run("ads delay 0.25"), (Json{{"ok", true}, {"delay", 0.25}}));
  EXPECT_EQ(game->run("ads fail-show on"), (Json{{"ok", true}, {"failShow", true}}));
  for (const char* line : {"ads", "ads fill", "ads fill maybe", "ads delay -1", "ads delay soon", "ads delay 1e9",
                           "ads finish", "ads close", "ads finish now", "ads status x", "ads dance"}) {
    const Json a = game->run(line);
    EXPECT_FALSE(a["ok"]) << line;
    EXPECT_TRUE(a["error"].is_string()) << line;
  }
  // The loads of the start were asked with the fill on and still land.
  game->run("wait 1.1");
  EXPECT_EQ(game->run("ads status")["interstitial"]["state"], "loaded");
  EXPECT_EQ(game->run("scene")["scene"], "Main");
}

TEST_F(AdsRun, AShowTheNetworkRefusesIsLoggedAndReplacedAndTheShopSaysSo) {
  start();
  game->run("wait 1.7");
  ASSERT_EQ(game->run("ads status")["interstitial"]["state"], "loaded");
  log_lines();
  game->run("ads fail-show on");

  // The interstitial over the way back fails: it is written down and a new one is asked for.
  game->run("key back");
  game->run("step 2");
  EXPECT_TRUE(
      has(log_lines(), "HandleInterstitialFailedToShow event received with message: The ad could not be shown"));
  EXPECT_EQ(game->run("ads status")["interstitial"]["state"], "loading");
  EXPECT_EQ(requested().back(), "interstitial");

  // A video the network will not show is no video: the shop says so and pays nothing.
  game->run("tap CoinAddBtn");
  game->run("wait 1.5");
  game->run("tap WatchAd");
  EXPECT_EQ(game->run("find alertText")["object"]["text"], "Ad Not Available");
  game->run("ads fail-show off");
  game->run("wait 1.2");
  game->run("tap WatchAd");  // the failed video makes way for a new one
  game->run("wait 1.2");
  game->run("tap WatchAd");
  EXPECT_EQ(game->run("ads status")["rewarded"]["state"], "showing");
  EXPECT_EQ(game->run("ads finish")["ok"], true);
  game->run("wait 1.8");
  EXPECT_EQ(game->run("prefs get coinsValue")["value"], 220);
}

TEST_F(AdsRun, TheCreativesLookLikeAdsTakeTheTouchesAndPayAtTheEndOfTheVideo) {
  start("--offscreen");
  const fs::path shots = BinaryDir() / "screenshots";
  fs::create_directories(shots);
  game->run("wait 1.7");
  EXPECT_TRUE(game->run("find AdCanvas/Banner")["ok"]);
  EXPECT_TRUE(game->run("screenshot " + (shots / "ads-banner.png").string())["ok"]);

  // The back key asks for an interstitial over the way back; it is closed only after its wait.
  game->run("key back");
  game->run("step 2");
  EXPECT_EQ(game->run("ads status")["interstitial"]["state"], "showing");
  game->run("tap AdCanvas/FullScreen/Close");
  EXPECT_EQ(game->run("ads status")["interstitial"]["state"], "showing") << "not closable yet";
  game->run("wait 3.1");
  EXPECT_TRUE(game->run("screenshot " + (shots / "ads-interstitial.png").string())["ok"]);
  game->run("tap AdCanvas/FullScreen/Card/Install");
  const Json opened = game->run("opened");
  ASSERT_EQ(opened["urls"].size(), 1u);
  EXPECT_TRUE(opened["urls"][0].get<std::string>().starts_with("market://details?id=com.wendlemoor."));
  game->run("key back");
  game->run("step");
  EXPECT_EQ(game->run("ads status")["interstitial"]["state"], "loading");

  // A video from the shop, half way, then to its end: the reward is paid once it has played.
  game->run("tap CoinAddBtn");
  game->run("wait 1.5");
  game->run("tap WatchAd");
  game->run("wait 3");
  EXPECT_EQ(game->run("ads status")["rewarded"]["state"], "showing");
  EXPECT_TRUE(game->run("screenshot " + (shots / "ads-rewarded-half-way.png").string())["ok"]);
  game->run("wait 3.2");
  game->run("tap AdCanvas/FullScreen/Close");
  game->run("wait 1.8");
  EXPECT_EQ(game->run("prefs get coinsValue")["value"], 220);
  EXPECT_EQ(game->run("ads status")["rewarded"]["state"], "loaded") << "the next video is already there";
}

}  // namespace
