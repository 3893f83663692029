// The local ad network on a world's clock: loads worked on beside the frame loop land on the
// frame-loop thread at the frame their latency ends, fill or fail as the settings say, and a
// destroyed ad hears nothing more; full-screen shows end with or without their reward.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/texture.h"
#include "platform/services/app_info.h"
#include "platform/services/local_ad_network.h"
#include "support/no_threads.h"

namespace {

using ::testing::ElementsAre;

// Writes down what it hears, and on which thread.
struct Listener : engine::Tracked {
  // One listener is shared by the ads a test makes, so this list holds their events mixed together
  // in the order they fired.
  std::vector<std::string> heard;
  std::thread::id thread;
  void Loaded() { note("loaded"); }
  void Failed(const engine::AdError* e) { note("failed: " + e->text()); }
  void Opening() { note("opening"); }
  void ShowFailed(const engine::AdError* e) { note("show failed: " + e->text()); }
  void Reward(const engine::AdReward& r) { note("reward " + r.type); }
  void Closed() { note("closed"); }
  // Overwrites the thread on each call, so a test that reads it learns where the latest event ran,
  // not the earlier ones.
  void note(const std::string& what) {
    heard.push_back(what);
    thread = std::this_thread::get_id();
  }
};

class LocalAds : public ::testing::Test {
 protected:
  // Adding the network as an event pump is what makes world.frame() drive it; the tests never pump
  // the network themselves.
  LocalAds() {
    world.log().set_echo(false);
    world.add_event_pump(&net);
  }
  // The world was given the address of net, and net is declared after world and so destroyed
  // before it. Taking the pump out here keeps the world from holding a dangling pointer during
  // teardown.
  ~LocalAds() override { world.remove_event_pump(&net); }

  // Connects the shared listener to six events of a new ad. The caller must call load() itself,
  // after changing any setting the load should see.
  std::shared_ptr<engine::RewardedAd> Rewarded(std::string unit = "wm-unit/poptoy/rewarded-1") {
    auto ad = net.create_rewarded(std::move(unit));
    ad->loaded.add<&Listener::Loaded>(&listener);
    ad->failed_to_load.add<&Listener::Failed>(&listener);
    ad->opening.add<&Listener::Opening>(&listener);
    ad->failed_to_show.add<&Listener::ShowFailed>(&listener);
    ad->earned_reward.add<&Listener::Reward>(&listener);
    ad->closed.add<&Listener::Closed>(&listener);
    return ad;
  }
  // Frames until `seconds` of game time have passed.
  void wait(double seconds) {
    // Runs whole frames, so the clock may pass the end by less than one step; it never stops short
    // of it.
    const int64_t end = world.time().nanos() + engine::Time::to_nanos(seconds);
    while (world.time().nanos() < end) world.frame(kStep);
  }

  static constexpr int64_t kStep = engine::Time::to_nanos(1.0 / 60);
  // The order of these members matters: net takes the world's log and the settings and reads the
  // world's clock through the lambda, so both must be built before it and outlive it.
  engine::World world;
  engine::Settings settings;
  engine::LocalAdNetwork net{world.log(), settings, [this] { return world.time().nanos(); }};
  Listener listener;
};

TEST_F(LocalAds, ALoadWorkedOnTheNetworksThreadLandsOnTheFrameLoopThreadWhenItsLatencyEnds) {
  settings.set("ads.delay", "0.5");
  auto ad = Rewarded();
  ad->load({});
  EXPECT_EQ(ad->state(), engine::AdState::Loading);
  // Stops one step short of the latency, at about 0.483 s of 0.5 s, so that the single frame below
  // is the one that crosses it. A load landing early would show up in the empty check.
  wait(0.5 - 1.0 / 60);
  EXPECT_TRUE(listener.heard.empty());
  world.frame(kStep);
  EXPECT_THAT(listener.heard, ElementsAre("loaded"));
  // The work may run on another thread, but the event must be heard on the thread that calls
  // world.frame(), which is the test's own.
  EXPECT_EQ(listener.thread, std::this_thread::get_id());
  EXPECT_TRUE(ad->is_loaded());
}

TEST_F(LocalAds, LoadsFailWithAClearErrorForNoFillAndForAUnitOutOfForm) {
  // Even with no latency the outcome comes at a frame, not inside load(), so a frame follows each
  // load here.
  settings.set("ads.delay", "0");
  settings.set("ads.fill", "off");
  auto no_fill = Rewarded();
  no_fill->load({});
  world.frame(kStep);
  // Fill is turned back on so that the second failure can come from nothing but the form of the
  // unit.
  settings.set("ads.fill", "on");
  auto bad_unit = Rewarded("ca-app/123");
  bad_unit->load({});
  world.frame(kStep);
  EXPECT_THAT(listener.heard,
              ElementsAre("failed: No fill", "failed: Invalid ad unit \"ca-app/123\": the form is wm-unit/APP/NAME"));
  EXPECT_EQ(no_fill->state(), engine::AdState::Failed);

  struct Case {
    const char* unit;
    bool ok;
  };
  // The rejected units each break the form in one way: an empty name, a capital in the app, a
  // fourth part, an empty app, and no text at all.
  for (const Case& c :
       {Case{"wm-unit/poptoy/banner-1", true}, Case{"wm-unit/poptoy/", false}, Case{"wm-unit/Poptoy/banner", false},
        Case{"wm-unit/poptoy/banner/2", false}, Case{"wm-unit//x", false}, Case{"", false}}) {
    EXPECT_EQ(engine::is_unit_id(c.unit), c.ok) << c.unit;
  }
}

TEST_F(LocalAds, ADestroyedAdHearsNothingMoreAndAStaleLoadDoesNotLandOnANewOne) {
  settings.set("ads.delay", "0.2");
  auto gone = Rewarded();
  gone->load({});
  gone->destroy();
  auto reloaded = Rewarded();
  reloaded->load({});
  // Puts one frame between the two loads of this ad, so their latencies end at different frames:
  // the first at 0.2 s, the second about 0.017 s later.
  world.frame(kStep);
  reloaded->load({});  // the first load's outcome is no longer wanted
  // Counted from the second load, so it covers the end of all three latencies. If the destroyed ad
  // or the replaced load still landed, the listener would have heard "loaded" more than once.
  wait(0.2);
  EXPECT_THAT(listener.heard, ElementsAre("loaded"));
  // Neither destroy() nor the end of the latency moves the destroyed ad's state, while the
  // network's state for the format is that of the ad that did load.
  EXPECT_EQ(gone->state(), engine::AdState::Loading);
  EXPECT_EQ(net.state(engine::AdFormat::Rewarded), engine::AdState::Loaded);
}

TEST_F(LocalAds, AShowEndsWithTheRewardOnlyWhenRunToItsEnd) {
  settings.set("ads.delay", "0");
  auto early = Rewarded();
  early->load({});
  world.frame(kStep);
  early->show();
  EXPECT_EQ(net.showing(), early.get());
  // Closing before the end still counts as a show that took place, so "closed" is heard, but with
  // no reward before it.
  EXPECT_TRUE(net.close_showing());
  world.frame(kStep);

  auto full = Rewarded();
  full->load({});
  world.frame(kStep);
  full->show();
  EXPECT_TRUE(net.finish_showing());
  world.frame(kStep);
  // The finished show has already ended by itself, so there is nothing left to close and the call
  // answers false.
  EXPECT_FALSE(net.close_showing());

  // The load still succeeds with this setting on; the refusal comes at show(), and the ad never
  // becomes the one showing.
  settings.set("ads.fail-show", "on");
  auto refused = Rewarded();
  refused->load({});
  world.frame(kStep);
  refused->show();
  world.frame(kStep);
  EXPECT_EQ(net.showing(), nullptr);
  // Three runs in a row: the early close, the full show with its reward before "closed", and the
  // refused show, which has neither "opening" nor "closed".
  EXPECT_THAT(listener.heard, ElementsAre("loaded", "opening", "closed", "loaded", "opening", "reward Reward", "closed",
                                          "loaded", "show failed: The ad could not be shown"));
}

TEST_F(LocalAds, ASettingThatDoesNotReadIsLoggedAndTheDefaultTaken) {
  settings.set("ads.delay", "soon");
  settings.set("ads.fill", "maybe");
  // Neither value can be read, so the delay falls back to one second and fill to on, and each
  // leaves a line in the log naming its setting.
  EXPECT_EQ(net.delay(), 1.0);
  EXPECT_TRUE(net.fill());
  EXPECT_TRUE(world.log().contains("ads.delay is a number of seconds"));
  EXPECT_TRUE(world.log().contains("ads.fill is on or off, not \"maybe\""));
}

TEST_F(LocalAds, AFilledAdCarriesItsGameAndTheIconDecodedOffTheMainThread) {
  const auto dir = std::filesystem::temp_directory_path() / ("poptoy-ads-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto icon = engine::Texture::create(8, 8);
  // One red pixel marks the picture, so the check at the end proves that this very file was
  // decoded.
  icon->set_pixel(1, 1, {1, 0, 0, 1});
  ASSERT_TRUE(icon->write_png(dir / "icon.png", nullptr));
  // Loads take the creatives in order: the first ad gets index 0 and the second index 1.
  net.set_creatives(
      {{"Cloudnap", "Tuck sleepy clouds", "market://details?id=com.wendlemoor.cloudnap", ""},
       {"Snailpost", "Letters", "market://details?id=com.wendlemoor.snailpost", (dir / "icon.png").string()}});
  settings.set("ads.delay", "0");
  auto first = Rewarded();
  first->load({});
  auto second = Rewarded();
  second->load({});
  world.frame(kStep);
  EXPECT_EQ(first->creative(), 0);
  EXPECT_EQ(first->icon(), nullptr);
  EXPECT_EQ(second->creative(), 1);
  ASSERT_NE(second->icon(), nullptr);
  // The mipmaps are already there when the ad lands, so drawing the icon need not build them on
  // the frame loop.
  EXPECT_TRUE(second->icon()->has_mipmaps());
  EXPECT_EQ(second->icon()->get_pixel(1, 1), glm::vec4(1, 0, 0, 1));

  std::vector<std::string> opened;
  net.set_url_opener([&opened](const std::string& url) { opened.push_back(url); });
  net.open_store_page(1);
  // There are two creatives, so index 7 is out of range and the opener is not called for it.
  net.open_store_page(7);
  EXPECT_THAT(opened, ElementsAre("market://details?id=com.wendlemoor.snailpost"));
  std::filesystem::remove_all(dir);
}

// With no threads a load is worked on by the frame loop's slice, and still lands on the frame its
// latency ends, its icon ready. Its work starts at the next frame's pump, not in the frame that
// asked for it (a screen's first, whose drawing comes first).
TEST_F(LocalAds, WithoutThreadsALoadIsWorkedOnByTheFramesAndLandsOnTime) {
  // Must be in place before the load, and lasts until the end of the test.
  NoThreads no_threads;
  const auto dir = std::filesystem::temp_directory_path() / ("poptoy-ads-frames-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(engine::Texture::create(4, 4)->write_png(dir / "icon.png", nullptr));
  net.set_creatives(
      {{"Snailpost", "Letters", "market://details?id=com.wendlemoor.snailpost", (dir / "icon.png").string()}});
  settings.set("ads.delay", "0.5");
  auto ad = Rewarded();
  ad->load({});
  auto& work = engine::BackgroundWork::shared();
  EXPECT_EQ(work.queued_for_frames(), 0u) << "nothing started in the frame that asked";
  world.frame(kStep);
  EXPECT_EQ(work.queued_for_frames(), 1u) << "started by the next frame's pump";
  world.frame(kStep);
  EXPECT_EQ(work.queued_for_frames(), 0u) << "worked on in the frame after";
  // Two frames have run, and 0.5 - 3/60 is 27 more, which makes 29 of the 30 frames in half a
  // second. The frame after this wait is the one where the load is due.
  wait(0.5 - 3.0 / 60);
  EXPECT_TRUE(listener.heard.empty());
  world.frame(kStep);
  EXPECT_THAT(listener.heard, ElementsAre("loaded"));
  ASSERT_NE(ad->icon(), nullptr);
  EXPECT_TRUE(ad->icon()->has_mipmaps());
  std::filesystem::remove_all(dir);
}

}  // namespace
