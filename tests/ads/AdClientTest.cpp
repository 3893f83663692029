// The ad client and its facade over the recording network: what is requested when, the flags
// that decide when a failed ad is replaced, the rewarded results through VideoDone, the
// remove-ads keys and the debug lines of every event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdsCalling.h"
#include "ads/Ads_Script.h"
#include "ads/GoogleMobileAdsDemoScript.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "scenes/AdsObjects.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"
#include "support/test_services.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Client = GoogleMobileAdsDemoScript;

// Each test drives the real client and facade against a recording network. It loads the Start
// scene, answers the newest request with Fill or Fail, runs a frame so the event is delivered,
// then reads net.calls, net.requests() or the debug lines. Ads_Script::current, the shown flag and
// VideoDone are static and outlive a World, so leftovers of one test would reach the next if the
// fixture did not reset them.
class AdClient : public ::testing::Test {
 protected:
  // The member initialisers have already built the world and its services when this body runs, so
  // what is left is to clear the statics and register what Start() will load.
  AdClient() {
    Ads_Script::current.reset();
    Ads_Script::Reward_Interstitial_Shown = false;
    Client::VideoDone.clear();
    RegisterAdsTemplate(world);
    world.register_scene("Start", [](engine::World& w) { AddAdsObject(w); });
  }
  // A destructor body runs before the members go, so the objects are destroyed while the services
  // and the network they use still exist.
  ~AdClient() override {
    world.destroy_all();
    Client::VideoDone.clear();
    Ads_Script::current.reset();
  }
  // A quiet world with fresh game state, before its services.
  static engine::World& Prepared(engine::World& world) {
    world.log().set_echo(false);
    GlobalValues::ResetForTests();
    return world;
  }

  // The scene that starts the game, and frames until the ad object has started.
  void Start() {
    world.load_scene_now("Start");
    step(2);
    // Drops the lines of the start itself, so a test's first log_lines() holds just what the test
    // caused.
    log_lines();
  }
  // Ad events reach the client during a frame, so a test steps after each network event before it
  // checks the result. One step is 1/60 s of game time.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(engine::Time::to_nanos(1.0 / 60));
  }
  // Needs Start() first, without the removeAds key: the object is dereferenced unchecked, and with
  // that key set there is none.
  Client& client() const { return *world.find("Ads")->get_component<Client>(); }
  Ads_Script& facade() const { return *Ads_Script::current.get(); }
  // Keeps the order of the requests, so a test can check the sequence as well as the set.
  std::vector<std::string> formats() const {
    std::vector<std::string> out;
    for (const auto& r : net.requests()) out.push_back(engine::to_string(r.format));
    return out;
  }
  // The debug lines since the last call.
  std::vector<std::string> log_lines() {
    std::vector<std::string> out;
    // Lines of other levels are taken from the log too and dropped here.
    for (const auto& l : world.log().take()) {
      if (l.level == engine::LogLevel::Debug) out.push_back(l.text);
    }
    return out;
  }
  // Fills (or fails) the newest ad of the type and delivers the event.
  template <class T>
  std::shared_ptr<T> Answer(bool filled) {
    // The returned pointer shares ownership, so a test can still ask the ad whether it was
    // destroyed after the client has replaced it.
    auto ad = net.latest<T>();
    if (filled) {
      net.fill(*ad);
    } else {
      net.fail(*ad);
    }
    step();
    return ad;
  }
  template <class T>
  std::shared_ptr<T> Fill() {
    return Answer<T>(true);
  }
  template <class T>
  std::shared_ptr<T> Fail() {
    return Answer<T>(false);
  }

  // The order of these four members matters: services is built from world, and prefs and net are
  // references into services.
  engine::World world;
  // Nothing here writes to the data folder: the store is in memory and the stand-ins record.
  Services services{Prepared(world), StandInServices(std::filesystem::temp_directory_path())};
  engine::PrefStore& prefs = services.prefs();
  // A cast to a reference throws when the service is some other network, so a wrong setup stops
  // the test at once.
  engine::FakeAdNetwork& net = dynamic_cast<engine::FakeAdNetwork&>(services.ads());
};

// Counts its calls; unsubscribes itself from VideoDone when it is told of a result, as the
// gallery and the shop do.
struct Subscriber : engine::Tracked {
  int rewards = 0;
  int reports = 0;
  void Done(bool status) {
    ++reports;
    if (status) ++rewards;
    // Unsubscribing during the delivery means one add hears one report. A test that expects
    // another must add the subscriber again.
    Client::VideoDone.remove<&Subscriber::Done>(this);
  }
};

TEST_F(AdClient, FirstStartAsksForBannerInterstitialAndVideoEachWithTheOneFamiliesExtra) {
  Start();
  EXPECT_THAT(formats(), ElementsAre("banner", "interstitial", "rewarded"));
  // The units are read by position, which rests on the order checked just above.
  EXPECT_EQ(net.requests()[0].unit, GlobalValues::bannerID1);
  EXPECT_EQ(net.requests()[1].unit, GlobalValues::interstitialID);
  EXPECT_EQ(net.requests()[2].unit, GlobalValues::videoID);
  for (const auto& r : net.requests()) {
    // The whole map is compared, so an additional extra fails the test as much as a missing one.
    EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"is_designed_for_families", "true"}}));
  }
  // Asking for a banner does not raise the flag; the load event does.
  EXPECT_FALSE(facade().isBannerVisible);
  auto banner = Fill<engine::BannerView>();
  EXPECT_TRUE(facade().isBannerVisible);
  EXPECT_TRUE(net.banner_on_screen());
  EXPECT_THAT(log_lines(), ElementsAre("BannerdLoaded_1 event received."));

  facade().HideBanner();
  EXPECT_FALSE(facade().isBannerVisible);
  EXPECT_FALSE(net.banner_on_screen());
}

TEST_F(AdClient, TheSceneThatStartsTheGameMakesOneAdObjectPerRun) {
  Start();
  world.load_scene_now("Start");
  step(2);
  int objects = 0;
  // The comparison adds 1 for each root named "Ads", so a second ad object would give 2.
  for (const auto& r : world.roots()) objects += r->name() == "Ads";
  EXPECT_EQ(objects, 1);
  // Still the three requests of the first load: loading the scene again asked for nothing.
  EXPECT_THAT(formats(), ElementsAre("banner", "interstitial", "rewarded"));
}

TEST_F(AdClient, RemoveAdsKeepsBannerAndInterstitialAwayButTheVideoStillLoadsAndPays) {
  // Set before Start(), so the very first requests already meet the key.
  prefs.set_int(PrefKeys::RemoveAds, 1);
  Start();
  EXPECT_THAT(formats(), ElementsAre("rewarded"));
  // None of these three calls may reach the network; the full call list at the end would show it.
  facade().ShowInterstitialAd();
  facade().ShowBanner();
  facade().HideBanner();

  Fill<engine::RewardedAd>();
  Subscriber s;
  ASSERT_TRUE(facade().ShowRewardedVideoAd());
  // Subscribing after the show is early enough, since the result comes with a later network event.
  Client::VideoDone.add<&Subscriber::Done>(&s);
  net.finish_showing();
  step();
  EXPECT_EQ(s.rewards, 1);
  // The last entry is the video requested to replace the one just watched.
  EXPECT_THAT(net.calls, ElementsAre("load rewarded " + GlobalValues::videoID, "show rewarded",
                                     "load rewarded " + GlobalValues::videoID));
}

TEST_F(AdClient, StoredRemoveAdsLowerCaseMeansNoAdObjectAtAll) {
  // A different key from RemoveAds, apart in case alone. This one keeps the ad object from being
  // made, where RemoveAds just holds back banner and interstitial.
  prefs.set_int(PrefKeys::removeAds, 1);
  Start();
  EXPECT_EQ(world.find("Ads"), nullptr);
  EXPECT_FALSE(Ads_Script::current);
  EXPECT_FALSE(GlobalValues::adsActive);
  EXPECT_THAT(net.requests(), IsEmpty());

  // The gallery's interstitial call finds nothing to send to and goes on.
  auto& caller = world.create_object("ListManager").add_component<AdsCalling>();
  // With no ad object in the world, both calls must return quietly and leave the network
  // untouched.
  caller.googleInterstitialAds();
  caller.rewardVideoAds();
  EXPECT_THAT(net.calls, IsEmpty());
}

TEST_F(AdClient, EveryVideoReportsOnceToTheCallerThatAskedForIt) {
  Start();
  Fill<engine::RewardedAd>();
  Subscriber first;
  Subscriber second;
  // Closed before its reward: the caller hears false, and is gone before the next video.
  ASSERT_TRUE(client().ShowRewardedVideoAd());
  Client::VideoDone.add<&Subscriber::Done>(&first);
  // Closes without a reward, where finish_showing() below pays it first.
  net.close_showing();
  step();
  EXPECT_EQ(first.reports, 1);
  EXPECT_EQ(first.rewards, 0);
  EXPECT_TRUE(Client::VideoDone.empty());

  Fill<engine::RewardedAd>();
  ASSERT_TRUE(client().ShowRewardedVideoAd());
  Client::VideoDone.add<&Subscriber::Done>(&second);
  net.finish_showing();
  step();
  // The first subscriber removed itself on its own report, so the second video's result does not
  // reach it.
  EXPECT_EQ(first.reports, 1);
  EXPECT_EQ(second.reports, 1) << "the reward, and nothing more at its close";
  EXPECT_EQ(second.rewards, 1);

  // Earned, then closed by hand: one report too.
  Fill<engine::RewardedAd>();
  ASSERT_TRUE(client().ShowRewardedVideoAd());
  Client::VideoDone.add<&Subscriber::Done>(&second);
  // Pays the reward and leaves the video open, so the close that follows is a separate event and
  // must not add a report.
  net.video_completed();
  step();
  net.close_showing();
  step();
  // Two reports for two videos: one from the round before, one from this.
  EXPECT_EQ(second.reports, 2);
  EXPECT_EQ(second.rewards, 2);
  EXPECT_TRUE(Client::VideoDone.empty());
}

TEST_F(AdClient, AVideoShowWhileLoadingAsksNothingAndAfterAFailureOnlyTheShowAsksAgain) {
  Start();
  // Three requests so far, all from the start. The checks below count up from here.
  const size_t before = net.requests().size();
  EXPECT_FALSE(client().ShowRewardedVideoAd());
  EXPECT_EQ(net.requests().size(), before);

  Fail<engine::RewardedAd>();
  EXPECT_TRUE(client().isRewardVideoFailedToLeadandDisplay);
  // The failure raises the flag and sends nothing. The next show spends the flag on one request
  // and still returns false, having no video to show.
  EXPECT_EQ(net.requests().size(), before);
  auto failed = net.latest<engine::RewardedAd>();
  EXPECT_FALSE(client().ShowRewardedVideoAd());
  EXPECT_EQ(net.requests().size(), before + 1);
  EXPECT_TRUE(failed->destroyed());
  EXPECT_FALSE(client().isRewardVideoFailedToLeadandDisplay);
  // The replacement is loading now and the flag is down, so this show adds no request.
  EXPECT_FALSE(client().ShowRewardedVideoAd());
  EXPECT_EQ(net.requests().size(), before + 1);

  // A video that fails to show is reported as not shown, and replaced the same way.
  Fill<engine::RewardedAd>();
  // From here until the reset the network refuses to show, although the ad is loaded.
  net.show_error = engine::AdError{"Busy"};
  EXPECT_FALSE(client().ShowRewardedVideoAd());
  EXPECT_FALSE(facade().ShowRewardedVideoAd());
  step();
  net.show_error.reset();
  EXPECT_TRUE(client().isRewardVideoFailedToLeadandDisplay);
  EXPECT_FALSE(client().ShowRewardedVideoAd());
  // One request for the failed load and one for the failed show make two; the refused shows
  // themselves asked for none.
  EXPECT_EQ(net.requests().size(), before + 2);
}

TEST_F(AdClient, AnInterstitialThatFailedIsReplacedByTheNextShowWhichShowsNothing) {
  Start();
  Fail<engine::InterstitialAd>();
  // Takes the line of the failed load out of the way of the check below.
  log_lines();
  const size_t before = net.requests().size();
  facade().ShowInterstitialAd();
  EXPECT_THAT(log_lines(), ElementsAre("Interstitial is not ready yet."));
  // The show that finds the failure asks for the replacement, and lowers the flag so that a later
  // show does not ask twice.
  EXPECT_EQ(net.requests().size(), before + 1);
  EXPECT_FALSE(client().isInterstitialFailedToLead);

  Fill<engine::InterstitialAd>();
  facade().ShowInterstitialAd();
  EXPECT_EQ(net.calls.back(), "show interstitial");
  EXPECT_EQ(net.state(engine::AdFormat::Interstitial), engine::AdState::Showing);
}

TEST_F(AdClient, EveryCloseIsFollowedAtOnceByANewRequestOfThatFormat) {
  Start();
  Fill<engine::InterstitialAd>();
  Fill<engine::RewardedAd>();
  // The second round uses the replacement ads, which shows that they are wired to the same
  // handlers as the first ones.
  for (int round = 0; round < 2; ++round) {
    facade().ShowInterstitialAd();
    net.close_showing();
    step();
    EXPECT_EQ(net.calls.back(), "load interstitial " + GlobalValues::interstitialID);
    EXPECT_EQ(net.state(engine::AdFormat::Interstitial), engine::AdState::Loading);
    Fill<engine::InterstitialAd>();

    ASSERT_TRUE(facade().ShowRewardedVideoAd());
    // Nobody listens to VideoDone here, so a result without subscribers must not hold up the new
    // request.
    net.finish_showing();
    step();
    EXPECT_EQ(net.calls.back(), "load rewarded " + GlobalValues::videoID);
    EXPECT_EQ(net.state(engine::AdFormat::Rewarded), engine::AdState::Loading);
    Fill<engine::RewardedAd>();
  }
}

TEST_F(AdClient, AFailedBannerLeavesTheBannerFlagDownAndIsNotAskedForAgain) {
  Start();
  Fail<engine::BannerView>();
  EXPECT_THAT(log_lines(), ElementsAre("BannerFailedToReceiveAd event received with message: No fill"));
  // 600 frames are ten seconds of game time, in which no retry may go out.
  step(600);
  EXPECT_FALSE(facade().isBannerVisible);
  const auto asked = formats();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "banner"), 1);
}

TEST_F(AdClient, AnInterstitialThatFailsToShowIsLoggedAndReplacedAndTheNextOneShows) {
  Start();
  Fill<engine::InterstitialAd>();
  // Held here so that destroyed() can be asked after the client has let the ad go.
  auto failed = net.latest<engine::InterstitialAd>();
  log_lines();
  net.show_error = engine::AdError{"The ad could not be shown"};
  facade().ShowInterstitialAd();
  step();
  net.show_error.reset();
  EXPECT_THAT(log_lines(),
              ElementsAre("HandleInterstitialFailedToShow event received with message: The ad could not be shown"));
  EXPECT_TRUE(failed->destroyed());
  // A failed show is replaced right away, with no further show call. A failed load waits for the
  // next show instead.
  EXPECT_EQ(net.calls.back(), "load interstitial " + GlobalValues::interstitialID);
  EXPECT_EQ(net.state(engine::AdFormat::Interstitial), engine::AdState::Loading);
  Fill<engine::InterstitialAd>();
  facade().ShowInterstitialAd();
  EXPECT_EQ(net.state(engine::AdFormat::Interstitial), engine::AdState::Showing);
}

TEST_F(AdClient, ABannerThatLoadsAfterRemoveAdsIsNeitherShownNorCounted) {
  Start();
  // The banner request is already out when the key is set, so the load event has to look at the
  // key again.
  prefs.set_int(PrefKeys::RemoveAds, 1);
  facade().HideBanner();
  Fill<engine::BannerView>();
  EXPECT_FALSE(facade().isBannerVisible);
  EXPECT_FALSE(net.banner_on_screen());
  // The line is written even though the banner stays hidden.
  EXPECT_THAT(log_lines(), ElementsAre("BannerdLoaded_1 event received."));
}

TEST_F(AdClient, HideBannerBeforeAnyBannerDoesNothing) {
  prefs.set_int(PrefKeys::RemoveAds, 1);
  Start();
  // Raised by hand although no banner exists: a HideBanner() that did anything would lower it.
  facade().isBannerVisible = true;
  facade().HideBanner();
  client().ShowBanner();
  EXPECT_TRUE(facade().isBannerVisible);
  EXPECT_EQ(client().bannerView, nullptr);
}

TEST_F(AdClient, EveryEventWritesItsLine) {
  Start();
  auto banner = Fill<engine::BannerView>();
  auto inter = Fill<engine::InterstitialAd>();
  auto video = Fill<engine::RewardedAd>();
  // One click yields two lines, opened and closed.
  net.banner_clicked();
  step();
  facade().ShowInterstitialAd();
  step();
  net.close_showing();
  step();
  // The close has already requested a new interstitial, so the newest one is that replacement and
  // not the ad just shown.
  net.fail(*net.latest<engine::InterstitialAd>());
  step();
  client().ShowRewardedVideoAd();
  step();
  net.finish_showing();
  step();
  // Likewise the video requested after the close.
  net.fail(*net.latest<engine::RewardedAd>());
  step();
  EXPECT_THAT(log_lines(),
              ElementsAre("BannerdLoaded_1 event received.", "HandleInterstitialLoaded event received.",
                          "HandleRewardBasedVideoLoaded event received.", "BannerAdOpened_1 event received",
                          "BannerAdClosed_1 event received", "HandleInterstitialOpened event received",
                          "HandleInterstitialClosed event received",
                          "HandleInterstitialFailedToLoad event received with message: No fill",
                          "HandleRewardBasedVideoOpened event received", "Rewarded..",
                          "HandleRewardBasedVideoRewarded event received for 1 Reward",
                          "HandleRewardBasedVideoClosed event received",
                          "HandleRewardBasedVideoFailedToLoad event received with message: No fill"));

  // A failure without an error object ends right after the fixed text.
  client().RewardAdFailedToShow(nullptr);
  // The handlers must accept a null error and write their line without reading a message from it.
  client().BannerAdFailedToLoad(nullptr);
  EXPECT_THAT(log_lines(), ElementsAre("HandleRewardBasedVideoStarted event received",
                                       "BannerFailedToReceiveAd event received with message: "));
}

TEST_F(AdClient, TheRewardedInterstitialIsHeldOnceLoadedAndReportsBothResults) {
  Start();
  // Nothing asks for this format at the start, so the first show finds no ad and just logs that.
  client().ShowRewardedInterstitialAd();
  client().RequestRewardedInterstitialAd();
  EXPECT_EQ(net.requests().back().format, engine::AdFormat::RewardedInterstitial);
  EXPECT_EQ(net.requests().back().unit, GlobalValues::rewardedInterstitialID);
  Fail<engine::RewardedInterstitialAd>();
  EXPECT_FALSE(client().IsRewardedInterstitialIsReady());

  client().RequestRewardedInterstitialAd();
  Fill<engine::RewardedInterstitialAd>();
  ASSERT_TRUE(client().IsRewardedInterstitialIsReady());
  std::vector<bool> results;
  // A lambda that stays subscribed hears both reports, true for the reward and then false for the
  // dismissal. Subscriber would have left after the first.
  Client::VideoDone.add([&results](bool status) { results.push_back(status); });
  client().ShowRewardedInterstitialAd();
  step();
  net.finish_showing();
  step();
  EXPECT_THAT(results, ElementsAre(true, false));
  EXPECT_TRUE(Ads_Script::Reward_Interstitial_Shown);
  // The ad stays held after it was shown, so "ready" means that one has loaded, not that it is
  // still unwatched.
  EXPECT_TRUE(client().IsRewardedInterstitialIsReady());
  EXPECT_THAT(
      log_lines(),
      ElementsAre("Reward based Interstitial ad is not ready yet.",
                  "Rewarded Interstitial is not loaded due to :: No fill", "Rewarded interstitial ad has presented.",
                  "Rewarded interstitial ad has received a paid event.", "Rewarded By InterstitialRewarded",
                  "Rewarded interstitial ad has dismissed presentation."));
}

}  // namespace
