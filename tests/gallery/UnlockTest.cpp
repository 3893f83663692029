// Unlocking a locked model from the unlock panel: the prices, paying with coins, watching a
// video (behind the connectivity probe), and the one report a video registration handles.
#include "gallery/GalleryWorld.h"
#include "support/fake_web_client.h"
#include "support/local_http_server.h"
#include "support/no_threads.h"

namespace gallery_test {
namespace {

// Takes one locked model through the unlock panel: paid for in coins, opened by a video, refused,
// or held up by the connectivity probe. OfferModel2 sets the balance, opens the gallery on
// category 0 and taps model 2; the video tests then tap the video button and let the probe answer
// before looking for a video. Outcomes are read from the stored preferences, the toast, the count
// of videos and VideoDone, the static list of registrations, which outlives a scene and so is
// checked for leftovers.
class Unlock : public GalleryWorld {
 protected:
  // The model list of category 0 with model 2's unlock panel open (price 100).
  void OfferModel2(int coins) {
    prefs->set_int(PrefKeys::coinsValue, coins);
    GlobalValues::setIsCategoryScene(false);
    Open();
    ShowRow(1);
    cell = CellOf(2);
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_NE(cell, nullptr);
    Tap(*cell);
    ASSERT_TRUE(panel("UnlockPanel").active_self());
    wait(0.4);
  }
  bool PanelOpen() const { return panel("UnlockPanel").active_self(); }
  bool Unlocked(int k) const { return prefs->get_int(PrefKeys::Unlocked(0, k), 0) == 1; }
  engine::Button& Pay() const { return *world.find("unlockByCoinBtn")->get_component<engine::Button>(); }

  LocalHttpServer server;
  // Set by OfferModel2 and good only for that gallery scene; after a scene change the cell has to
  // be looked up again.
  engine::Object* cell = nullptr;
};

TEST_F(Unlock, PricesRiseByFiftyEveryTwoModels) {
  // Each listed model costs 50 more than the one listed before it, while the model numbers go up
  // by 1 and 3 in turn: 3 costs 150, 6 costs 200, 7 costs 250.
  const std::pair<int, int> prices[] = {{2, 100},  {3, 150},  {6, 200},  {7, 250},  {10, 300}, {11, 350},
                                        {14, 400}, {15, 450}, {18, 500}, {19, 550}, {22, 600}};
  for (auto [k, coins] : prices) EXPECT_EQ(ListManager::UnlockPrice(k), coins) << k;
  OfferModel2(200);
  EXPECT_EQ(GlobalValues::unlockCoins, 100);
  EXPECT_EQ(world.find("unlockCoinText")->get_component<engine::Text>()->text, "100 Coins");
  EXPECT_TRUE(Pay().interactable);
}

TEST_F(Unlock, AnExactBalancePaysAndTheModelOpensAtOnce) {
  // Balance equals price, so this pins the boundary: 100 - 100 leaves 0 and the model still opens.
  OfferModel2(100);
  TapNamed("unlockByCoinBtn");
  EXPECT_FALSE(Pay().interactable) << "a second tap during the pop-out cannot pay twice";
  Pay().click();
  EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue), 0);
  EXPECT_TRUE(Unlocked(2));
  EXPECT_FALSE(Shows(*cell, CellView::kLock));
  wait(0.35);
  EXPECT_FALSE(PanelOpen());

  Tap(*cell);
  step(2);
  EXPECT_EQ(world.active_scene(), "Main") << "the unlocked cell opens the toy";
  // Going back builds the gallery anew, so the lock is checked on a fresh CellOf(2), which shows
  // that the unlock was stored and not just drawn on the old cell.
  gc().Back();
  step();
  wait(0.35);
  EXPECT_FALSE(Shows(*CellOf(2), CellView::kLock)) << "rebuilt without the lock";
}

TEST_F(Unlock, OneCoinShortChangesNothing) {
  OfferModel2(99);
  TapNamed("unlockByCoinBtn");
  EXPECT_EQ(toast(), "Not enough coins");
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(Pay().interactable);
  EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue), 99);
  EXPECT_FALSE(Unlocked(2));
  EXPECT_TRUE(Shows(*cell, CellView::kLock));
}

TEST_F(Unlock, WithoutInternetNoVideoIsAskedFor) {
  // Nothing listens on this port, so the probe fails without reaching a server.
  settings.set(ListManager::kProbeSetting, LocalHttpServer::closed_port_url());
  OfferModel2(0);
  TapNamed("watchVideoAd");
  AwaitProbe();
  EXPECT_EQ(toast(), "Internet is not Available.");
  EXPECT_EQ(videos(), 0);
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());
}

TEST_F(Unlock, WithNoVideoReadyThePanelStays) {
  // The probe succeeds here, so the toast has to name the missing video and not the internet.
  settings.set(ListManager::kProbeSetting, server.url("/status/200"));
  video_ready = false;  // the video is still loading
  OfferModel2(0);
  TapNamed("watchVideoAd");
  AwaitProbe();
  EXPECT_EQ(videos(), 0);
  EXPECT_EQ(toast(), "Ad Not Available");
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());
}

TEST_F(Unlock, AVideoRegistrationHandlesOneReport) {
  settings.set(ListManager::kProbeSetting, server.url("/status/200"));
  OfferModel2(0);
  TapNamed("watchVideoAd");
  AwaitProbe();
  EXPECT_EQ(videos(), 1);
  EXPECT_EQ(GoogleMobileAdsDemoScript::VideoDone.size(), 1u);
  wait(0.35);
  EXPECT_FALSE(PanelOpen()) << "the video plays over the game";

  Raise(true);
  EXPECT_TRUE(Unlocked(2));
  EXPECT_FALSE(Shows(*cell, CellView::kLock));
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());

  // The next report (another video's) finds no gallery handler.
  GlobalValues::selectedModelsIndex[0] = 3;
  // Model 2 is already unlocked and would hide a second handling; with the selection on 3, a
  // handler left behind would show up as model 3 unlocked.
  Raise(true);
  EXPECT_FALSE(Unlocked(3));
}

TEST_F(Unlock, AFalseReportUnlocksNothingAndALateReportFindsNoGallery) {
  settings.set(ListManager::kProbeSetting, server.url("/status/200"));
  OfferModel2(0);
  TapNamed("watchVideoAd");
  AwaitProbe();
  // A false report uses up the registration too, so the second half has to ask for a video again.
  Raise(false);
  EXPECT_FALSE(Unlocked(2));
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());

  // A video closed early sends nothing; the player leaves; its reward arrives in another scene.
  wait(0.35);
  ShowRow(1);
  Tap(*CellOf(2));
  wait(0.4);
  TapNamed("watchVideoAd");
  AwaitProbe();
  // The registration is still pending when the scene changes; leaving the gallery has to drop it,
  // or the reward below would unlock model 2.
  world.load_scene_now("Home");
  step();
  Raise(true);
  EXPECT_FALSE(Unlocked(2));
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());
}

TEST_F(Unlock, AFinishedVideoPaysOnlyTheScreenThatAskedForIt) {
  settings.set(ListManager::kProbeSetting, server.url("/status/200"));
  OfferModel2(0);
  // OfferModel2 has stored 0, so the default of 200 does not come into play and the sums below
  // start from zero.
  const auto coins = [&] { return prefs->get_int(PrefKeys::coinsValue, 200); };
  // A gallery video closed early, then a shop video watched to its end: the shop's 20 coins.
  TapNamed("watchVideoAd");
  AwaitProbe();
  net.close_showing();
  step();
  VideoReady();
  coin().WatchAd();
  net.finish_showing();
  step();
  EXPECT_EQ(coins(), 20);
  EXPECT_FALSE(Unlocked(2));

  // The other way round: a shop video closed early, then a gallery video to its end.
  VideoReady();
  coin().WatchAd();
  net.close_showing();
  step();
  VideoReady();
  wait(1.7);
  // The first gallery video closed the panel, so model 2 has to be offered again.
  ShowRow(1);
  ASSERT_NE(CellOf(2), nullptr);
  Tap(*CellOf(2));
  wait(0.4);
  ASSERT_TRUE(PanelOpen());
  TapNamed("watchVideoAd");
  AwaitProbe();
  net.finish_showing();
  step();
  EXPECT_TRUE(Unlocked(2));
  // Still the 20 from the first half: a shop registration left over from the video closed early
  // would have made it 40.
  EXPECT_EQ(coins(), 20);
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());
}

TEST_F(Unlock, AVideoThatFailsToShowSaysAdNotAvailableAndKeepsThePanel) {
  settings.set(ListManager::kProbeSetting, server.url("/status/200"));
  OfferModel2(0);
  net.show_error = engine::AdError{"The ad could not be shown"};
  TapNamed("watchVideoAd");
  AwaitProbe();
  // The attempt counts as a video even though showing it failed.
  EXPECT_EQ(videos(), 1);
  EXPECT_EQ(toast(), "Ad Not Available");
  // Longer than the 0.35 s in which the panel goes when a video does play, so a late close would
  // be caught.
  wait(0.4);
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());
}

// With no threads and a probe that keeps the test waiting: the taps are answered, the panel
// holds, and the outcome comes with the frame that brings the answer, as before.
TEST_F(Unlock, WhileTheProbeWaitsThePanelsButtonsDoNothing) {
  NoThreads no_threads;
  engine::FakeWebClient slow;
  world.provide<engine::WebClient>(&slow);
  world.add_event_pump(&slow);
  const struct {
    bool online;
    const char* toast;
    int videos;
  } cases[] = {{false, "Internet is not Available.", 0}, {true, "", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.online ? "online" : "offline");
    settings.set(ListManager::kProbeSetting, c.online ? "http://probe.test/" : "http://nowhere.test/");
    // Only this address is given an answer; the offline case probes the other one.
    slow.answer("http://probe.test/", {.status = 200});
    slow.hold(true);
    OfferModel2(0);
    TapNamed("watchVideoAd");
    ASSERT_TRUE(lm().probing());
    // Each button would leave a trace if it worked: a second probe, the coin toast (the balance is
    // 0), the shop panel, or a closed unlock panel.
    for (const char* name : {"watchVideoAd", "unlockByCoinBtn", "BuyCoins", "closeUnLockPanel"}) TapNamed(name);
    Back();
    wait(0.5);
    EXPECT_EQ(slow.waiting(), 1u) << "one probe, asked once";
    EXPECT_EQ(toast(), "") << "no \"Not enough coins\"";
    EXPECT_TRUE(PanelOpen());
    EXPECT_FALSE(Coin::Instance->shopPanel->active_self());

    slow.hold(false);
    step(2);
    EXPECT_FALSE(lm().probing());
    EXPECT_EQ(toast(), c.toast);
    EXPECT_EQ(videos(), c.videos);
    EXPECT_EQ(GoogleMobileAdsDemoScript::VideoDone.size(), static_cast<size_t>(c.videos));
    // No report is raised in this test, so the online case's registration is removed by hand.
    GoogleMobileAdsDemoScript::VideoDone.clear();
    // Lets the offline toast run out, since the next round expects an empty one.
    wait(2.0);
    lm().closeUnLockPanel();
    wait(0.4);
  }
}

}  // namespace
}  // namespace gallery_test
