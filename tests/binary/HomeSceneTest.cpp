// The menu through the real binary, offscreen, on a fresh data folder: the wheel, the daily
// gift across a restart, the calendar across a day, the switches, the back key and the exit.
// Screenshots of the menu, the settings panel, the calendar and the wheel mid-spin stay in the
// build folder under screenshots/.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/build_paths.h"
#include "support/game_process.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class HomeScene : public GameRunTest {
 protected:
  HomeScene() : GameRunTest("home") {}

  void start() {
    game = std::make_unique<GameProcess>(std::vector<std::string>{"--offscreen"}, dir);
    ASSERT_EQ(game->run("scene")["scene"], "Home") << "the game did not start; see " << (dir / "stderr.txt");
    game->run("step");
  }
  Json object(const std::string& path) { return game->run("find " + path)["object"]; }
  void tap(const std::string& path) { ASSERT_TRUE(game->run("tap " + path)["ok"]) << path; }
  int coins() {
    const Json v = game->run("prefs get coinsValue")["value"];
    return v.is_number() ? v.get<int>() : 200;
  }
  void shot(const std::string& name) {
    const Json a = game->run("screenshot " + (shots / (name + ".png")).string());
    EXPECT_TRUE(a["ok"]) << a.dump();
  }
};

TEST_F(HomeScene, TheWheelTheGiftAndTheCalendarPayOnTheirOwnClocks) {
  start();
  shot("home-menu");
  EXPECT_EQ(object("spinWheelPanelBtn")["interactable"], true);
  EXPECT_EQ(object("spinTimeTxt")["text"], "");
  EXPECT_EQ(object("Canvas/homePanel/spinWheelPanelBtn/mark")["active"], true);

  tap("spinWheelPanelBtn");
  game->run("wait 0.5");
  tap("spinWheelBtn");
  game->run("wait 4");
  shot("home-wheel-mid-spin");
  EXPECT_EQ(coins(), 200) << "nothing before the wheel stops";
  game->run("wait 5.1");
  const int after_spin = coins();
  EXPECT_GT(after_spin, 200);
  // The prize shown, the panel not yet gone: SPIN does nothing during the cooldown.
  game->run("wait 1.5");
  EXPECT_EQ(object("spinWheelBtn")["interactable"], false);
  game->run("sounds");
  tap("spinWheelBtn");
  const Json sounds = game->run("sounds")["sounds"];
  for (const Json& s : sounds) EXPECT_NE(s["clip"], "wheel") << "a second spin";
  game->run("wait 0.7");
  EXPECT_EQ(object("spinWheelPanel")["active"], false);
  EXPECT_EQ(object("spinTimeTxt")["text"].get<std::string>().substr(0, 7), "05:59:5");
  EXPECT_EQ(object("spinWheelPanelBtn")["interactable"], false);
  game->run("clock add 21600");
  game->run("step");
  EXPECT_EQ(object("spinWheelPanelBtn")["interactable"], true) << "due again six hours later";

  tap("dailyRewardBtn");
  game->run("wait 0.5");
  tap("ClaimDailyReward");
  EXPECT_EQ(object("rewardTimeTxt")["text"], "23:59:59");
  // PLAY at once: the shrinking gift panel's Claim button is where PLAY is.
  tap("Play");
  game->run("wait 1.5");
  EXPECT_EQ(coins(), after_spin + 20);
  EXPECT_EQ(game->run("scene")["scene"], "Home");
  EXPECT_EQ(object("rewardTimeTxt")["text"].get<std::string>().substr(0, 5), "23:59");

  tap("ShowCalendarPanel");
  game->run("wait 0.5");
  shot("home-calendar");
  EXPECT_EQ(object("Day1")["interactable"], true);
  EXPECT_EQ(object("Day2")["interactable"], false);
  tap("Day1");
  EXPECT_EQ(coins(), after_spin + 30);
  tap("closeCalendarPanel");
  game->run("wait 0.5");
  tap("ShowCalendarPanel");
  game->run("wait 0.5");
  EXPECT_EQ(object("Day1")["interactable"], false) << "nothing more that day";
  EXPECT_EQ(object("Canvas/calendarPanel/Body/rewardBtns/Day1/Claimed")["active"], true);
  game->run("key back");
  game->run("wait 0.5");
  EXPECT_EQ(object("calendarPanel")["active"], false);

  // A restart keeps the gift's countdown; the next day brings the calendar's second day.
  const std::string left_at = game->run("time")["now"];
  EXPECT_EQ(game->wait(), 0);
  start();
  // A new run's clock starts at the real time again: set it to where the first run left it.
  ASSERT_TRUE(game->run("clock set " + left_at)["ok"]);
  game->run("step");
  EXPECT_EQ(object("rewardTimeTxt")["text"].get<std::string>().substr(0, 4), "23:5");
  EXPECT_EQ(object("dailyRewardBtn")["interactable"], false);
  game->run("clock add 86400");
  tap("ShowCalendarPanel");
  game->run("wait 0.5");
  EXPECT_EQ(object("Day2")["interactable"], true);
  EXPECT_EQ(object("dailyRewardBtn")["interactable"], true) << "the gift is due again too";
}

TEST_F(HomeScene, TheSwitchesPersistAndTheBackKeyWalksToTheExitWhichEndsTheGame) {
  start();
  tap("setting");
  game->run("wait 0.5");
  EXPECT_EQ(object("music")["on"], false);
  EXPECT_EQ(object("sound")["on"], true);
  tap("music");
  tap("vibration");
  shot("home-settings");
  EXPECT_EQ(game->run("prefs get IsMusicOn")["value"], 1);
  EXPECT_EQ(game->run("find Music/backgroundSource")["object"]["audio"][0]["muted"], false) << "the music plays aloud";
  EXPECT_EQ(game->run("prefs get IsVibrationOn")["value"], 1);

  // The back key closes whichever panel is open, and with none open it opens the exit panel,
  // where it then does nothing.
  for (const char* button : {"setting", "spinWheelPanelBtn", "dailyRewardBtn", "ShowCalendarPanel"}) {
    SCOPED_TRACE(button);
    const std::string panel = std::string(button) == "setting"             ? "settingPanel"
                              : std::string(button) == "spinWheelPanelBtn" ? "spinWheelPanel"
                              : std::string(button) == "dailyRewardBtn"    ? "claimRewardPanel"
                                                                           : "calendarPanel";
    game->run("wait 0.4");
    tap(button);
    game->run("wait 0.4");
    EXPECT_EQ(object(panel)["active"], true);
    game->run("key back");
    game->run("wait 0.4");
    EXPECT_EQ(object(panel)["active"], false);
    EXPECT_EQ(object("exitPanel")["active"], false);
  }
  game->run("key back");
  game->run("wait 0.4");
  EXPECT_EQ(object("exitPanel")["active"], true);
  game->run("key back");
  game->run("wait 0.4");
  EXPECT_EQ(object("exitPanel")["active"], true);
  EXPECT_EQ(game->run("scene")["scene"], "Home");

  // Sharing the game's icon (the exit panel is answered first, so the sheet can be seen).
  tap("Exitno");
  game->run("wait 0.4");
  tap("shareUs");
  game->run("wait 1");
  const Json shares = game->run("shares")["shares"];
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_NE(shares[0]["text"].get<std::string>().find("com.wendlemoor.poptoy"), std::string::npos);
  game->run("share reply cancelled");
  game->run("key back");
  game->run("wait 0.4");
  ASSERT_EQ(object("exitPanel")["active"], true);

  const Json answer = game->run("tap Exityes");
  EXPECT_EQ(answer["ok"], true) << "the tap is answered before the game ends";
  EXPECT_EQ(game->run("scene")["error"], "the game ended");
  EXPECT_EQ(game->wait(), 0);

  // The switches held: the next start shows them as they were left.
  start();
  tap("setting");
  game->run("wait 0.5");
  EXPECT_EQ(object("music")["on"], true);
  EXPECT_EQ(object("vibration")["on"], true);
}

}  // namespace
