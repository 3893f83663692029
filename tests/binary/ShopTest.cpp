// The coin shop and the share sheet through the real binary, offscreen: opened from the coin
// bar's add button, an invite paid by a confirmed share and away until the next day, the
// install offer claimed once, and screenshots of the shop over the menu and over a toy, and
// of the share sheet, kept in the build folder under screenshots/.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Runs the built game as a child process, sends it text commands and checks the JSON that comes
// back, along with the files the game leaves in its data folder. Each test calls start first,
// because the other helpers talk through the process it creates. Taps and faked outside events
// (installed apps, the clock, a share reply, a finished video) drive the shop, and waits let game
// time pass before the panel is looked at again. Balances are read from the store: a fresh run
// counts as 200 coins, so the expected totals are 200 plus the reward.
class ShopApp : public GameRunTest {
 protected:
  ShopApp() : GameRunTest("shop") {}

  void start(std::vector<std::string> args) {
    // A test that names no display mode gets --offscreen put in front of its own arguments; the
    // one that passes --headless keeps it.
    if (std::find(args.begin(), args.end(), "--headless") == args.end()) args.insert(args.begin(), "--offscreen");
    game = std::make_unique<GameProcess>(args, dir);
    ASSERT_TRUE(game->run("step 2")["ok"]) << "the game did not start; see " << (dir / "stderr.txt");
  }
  // Returns a snapshot taken at the time of the call, so a control has to be looked up again after
  // a tap or a wait.
  Json find(const std::string& path) { return game->run("find " + path)["object"]; }
  // Comparing with true makes a missing or null field count as not visible, where a conversion to
  // bool would throw.
  bool visible(const std::string& path) { return find(path)["visible"] == true; }
  Json tap(const std::string& path) {
    Json a = game->run("tap " + path);
    // A refused tap is recorded with the whole answer but does not stop the test, so the checks
    // after it still run.
    EXPECT_TRUE(a["ok"]) << path << ": " << a.dump();
    return a;
  }
  // Reads the stored balance, not the counter on screen. Tests that expect nothing to have been
  // stored check for the kind "absent" instead.
  int coins() { return game->run("prefs get coinsValue")["value"].get<int>(); }
  std::vector<std::string> design_events() {
    std::vector<std::string> ids;
    const Json answer = game->run("analytics");  // kept: the loop reads into it
    for (const Json& e : answer["events"]) {
      // Other kinds of event are left out, and the ids keep the order of the answer.
      if (e["kind"] == "design") ids.push_back(e["id"]);
    }
    return ids;
  }
  void shot(const std::string& name) {
    const Json a = game->run("screenshot " + (shots / (name + ".png")).string());
    EXPECT_TRUE(a["ok"]) << a.dump();
  }
  void open_shop() {
    tap("CoinAddBtn");
    game->run("wait 0.4");
    // Tests go on to tap controls inside the panel, so a shop that did not open is a fatal failure
    // here.
    ASSERT_TRUE(visible("shopPanel"));
  }
  void close_shop() {
    tap("HideShopPanel");
    game->run("wait 0.4");
  }
};

TEST_F(ShopApp, AnInviteConfirmedThroughTheSheetPaysThirtyAndWaitsForTheNextDay) {
  start({});
  open_shop();
  // Comparing the whole list also shows that opening the shop reported a single design event.
  EXPECT_EQ(design_events(), std::vector<std::string>{"Poptoy:1.0:ShopPanelOpen"});
  shot("shop-over-menu");

  // The share targets and the form of the store link both follow from this list, so it is set
  // before the invite is tapped.
  game->run("apps set com.whatsapp com.android.vending com.facebook.katana com.google.android.gm");
  tap("inviteBtn");
  game->run("wait 0.2");
  const Json shares = game->run("shares")["shares"];
  // Fatal, because the lines below read shares[0].
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0]["file"], (dir / "screenshot.png").string());
  EXPECT_TRUE(fs::exists(dir / "screenshot.png"));
  EXPECT_EQ(shares[0]["subject"], "Poptoy");
  // Three of the four installed apps are offered, in the order they were set. The store app is not
  // a target, and the sheet adds its own two choices at the end.
  EXPECT_EQ(shares[0]["targets"],
            Json::array({"com.whatsapp", "com.facebook.katana", "com.google.android.gm", "copy-link", "save-picture"}));
  const std::string text = shares[0]["text"];
  // The store app is installed, so the store link is its deep link.
  const std::string link = "\nmarket://details?id=com.wendlemoor.poptoy\n";
  EXPECT_EQ(text.substr(text.size() - link.size()), link) << "the text ends with the store link";
  EXPECT_TRUE(visible("shareSheet"));
  game->run("wait 0.3");
  shot("share-sheet");

  // Choosing "save the picture" puts a copy among the pictures, inside the data folder.
  EXPECT_TRUE(game->run("share reply shared save-picture")["ok"]);
  EXPECT_TRUE(fs::exists(dir / "Pictures" / "screenshot.png"));
  EXPECT_FALSE(visible("shareSheet"));
  // No wait comes between the reply and this read: 200 + 30 = 230 is in the store before the coins
  // have flown.
  EXPECT_EQ(coins(), 230) << "stored at once";
  EXPECT_FALSE(find("inviteBtn")["active"]);
  // Longer than the flight of the coins, whose last one lands after 96 frames, or 1.6 s at sixty
  // frames a second.
  game->run("wait 1.8");
  EXPECT_FALSE(visible("shopPanel")) << "the shop closes once the coins have flown";
  EXPECT_EQ(find("coinText")["text"], "230");

  open_shop();
  EXPECT_FALSE(find("inviteBtn")["active"]) << "away for a day";
  // The two invites are held back separately, so using one leaves the other on offer.
  EXPECT_TRUE(find("facebookInviteBtn")["active"]);
  close_shop();
  // 86400 seconds is 24 hours. The same process goes on, so the button comes back by the clock and
  // not through a restart.
  game->run("clock add 86400");
  open_shop();
  EXPECT_TRUE(find("inviteBtn")["active"]);

  // A cancelled share pays nothing.
  tap("inviteBtn");
  game->run("wait 0.2");
  // The command succeeds because a sheet was open to answer; whether coins are paid is a separate
  // matter, checked below.
  EXPECT_TRUE(game->run("share reply cancelled")["ok"]);
  game->run("wait 1.8");
  EXPECT_EQ(coins(), 230);
  EXPECT_FALSE(game->run("share reply shared")["ok"]) << "no sheet is open any more";
}

TEST_F(ShopApp, TheInstallOfferOverAToyPaysFiftyOnceAndHidesForTheRun) {
  start({"--scene", "Main", "--category", "2", "--model", "0"});
  open_shop();
  EXPECT_FALSE(find("Model")["active"]) << "the toy hides behind the shop";
  const Json offer = find("downloadOffer");
  // Stops here if there is no offer, since the rest of the test depends on it.
  ASSERT_TRUE(offer["active"]);
  EXPECT_EQ(find("Coin/shopPanel/Body/downloadOffer/Title")["text"], "Pebblestack");
  // While the offered app is not installed the offer shows its download button; the claim button
  // takes over once the app is there.
  EXPECT_TRUE(visible("downloadBtn"));
  EXPECT_FALSE(visible("claimBtn"));
  shot("shop-over-toy");
  tap("downloadBtn");
  EXPECT_EQ(game->run("opened")["urls"], Json::array({"market://details?id=com.wendlemoor.pebblestack"}));
  close_shop();
  EXPECT_TRUE(find("Model")["active"]);

  // Nothing is claimable until the app counts as installed, and the shop is opened again before
  // the claim button is looked for.
  game->run("apps set com.wendlemoor.pebblestack");
  open_shop();
  ASSERT_TRUE(visible("claimBtn"));
  tap("claimBtn");
  // 200 + 50 = 250.
  EXPECT_EQ(coins(), 250);
  EXPECT_TRUE(visible("shopPanel")) << "the shop stays open";
  EXPECT_FALSE(find("downloadOffer")["active"]);
  EXPECT_EQ(game->run("prefs get downloadOfferIdentifier")["value"], 2);
  // Unlike the invite and the video, a claim leaves the shop open after the coins have flown, so
  // the test closes it by hand.
  game->run("wait 1.8");
  close_shop();
  // One more app is installed now, yet the offer stays hidden, because a claim ends it for the
  // rest of the run.
  game->run("apps set com.wendlemoor.pebblestack com.wendlemoor.cloudnap");
  open_shop();
  EXPECT_FALSE(find("downloadOffer")["active"]) << "one claim a run";
}

TEST_F(ShopApp, AFinishedVideoPaysTwentyAndTheShopClosesAfterTheCoinsFly) {
  start({});
  game->run("wait 3");  // the rewarded video loads
  open_shop();
  tap("WatchAd");
  ASSERT_TRUE(game->run("ads finish")["ok"]);
  // The balance is read one frame after the video ends: 200 + 20 = 220.
  game->run("step");
  EXPECT_EQ(coins(), 220);
  // Still open here and closed after the wait, so the payment comes first and the closing follows
  // the coins.
  EXPECT_TRUE(visible("shopPanel"));
  game->run("wait 1.8");
  EXPECT_FALSE(visible("shopPanel"));
}

// No app list is set in this test, so the link takes its web form; the invite test, with the store
// app installed, gets the market form of the same link.
TEST_F(ShopApp, TheMenusShareButtonWritesThePictureAndOpensTheSheetWithTheStoreLink) {
  start({});
  tap("shareUs");
  game->run("wait 0.2");
  const Json shares = game->run("shares")["shares"];
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0]["file"], (dir / "screenshot.png").string());
  EXPECT_TRUE(fs::exists(dir / "screenshot.png"));
  const std::string text = shares[0]["text"];
  const std::string link = "\nhttps://play.google.com/store/apps/details?id=com.wendlemoor.poptoy\n";
  // With a text shorter than the link the unsigned difference below would wrap round and substr
  // would throw.
  ASSERT_GE(text.size(), link.size());
  EXPECT_EQ(text.substr(text.size() - link.size()), link);
  EXPECT_TRUE(game->run("share reply shared copy-link")["ok"]);
  game->run("wait 1.8");
  // Absent says more than an unchanged 200: the balance was never written at all.
  EXPECT_EQ(game->run("prefs get coinsValue")["kind"], "absent") << "the menu's share pays nothing of its own";
}

TEST_F(ShopApp, BadShareCommandsAnswerAnErrorAndChangeNothing) {
  start({"--headless"});
  // Covers a missing word, an unknown answer, a valid answer with no sheet open, an unknown
  // subcommand, too many words, and a word after a command that takes none.
  for (const char* line : {"share", "share reply", "share reply maybe", "share reply shared", "share answer shared",
                           "share reply shared a b", "shares now"}) {
    const Json a = game->run(line);
    EXPECT_FALSE(a["ok"]) << line;
    EXPECT_TRUE(a["error"].is_string()) << line;
  }
  // An empty list shows that none of the refused lines was taken for a share.
  EXPECT_EQ(game->run("shares")["shares"], Json::array());
  EXPECT_EQ(game->run("prefs get coinsValue")["kind"], "absent");
}

}  // namespace
