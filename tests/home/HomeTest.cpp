// The menu: its start on a fresh install and with stored state, the countdowns, the back key
// with panels stacked, the daily reward, the seven-day calendar, the wheel's prize rule and
// timeline, and the switches shared with the drop-down of the other screens.
#include <optional>

#include "economy/DailyReward.h"
#include "gameplay/PlayWorld.h"
#include "home/Home.h"
#include "home/Main.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/prefs/stored_date.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

class HomeScreen : public PlayWorld {
 protected:
  // The menu as the game starts it; one frame runs.
  void LoadHome() {
    world.load_scene_now("Home");
    step();
  }
  // Looked up on each call, because every LoadHome builds the menu again. A test that reloads must
  // call this again instead of using a reference taken before.
  Home& home() const { return *world.find("Home")->get_component<Home>(); }
  engine::Object& at(const std::string& path) const {
    engine::Object* o = world.find_path(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // A tap on a UI element: down for a frame, up for a frame.
  void tap(const engine::Object& o) {
    // Layout positions are in canvas units while the input system takes window positions, so the
    // element's center is converted first.
    const glm::vec2 p = engine::canvas_mapping(kWindow).canvas_to_window(engine::ui_center(o));
    input.pointer_down(0, p);
    step();
    input.pointer_up(0, p);
    step();
  }
  void tap(const std::string& path) { tap(at(path)); }
  void back() {
    input.back_key();
    step();
  }

  // The cast holds because PlayWorld's constructor installs a GameClock. Moving it shifts the date
  // and time at once without running a frame, so tweens and sounds do not advance with it.
  engine::GameClock& clock() { return static_cast<engine::GameClock&>(world.mutable_clock()); }
  void set_clock(const engine::CivilTime& c) { clock().set(engine::DateTime::from_civil(c)); }
  engine::DateTime now() const { return world.now(); }

  // An empty reference counts as not shown, and so does a panel that is active itself but sits
  // under an inactive parent.
  bool shown(const engine::Ref<engine::Object>& o) const { return o && o->active_in_hierarchy(); }
  static bool enabled(const engine::Ref<engine::Button>& b) { return b->interactable; }
  // The mark is the button's first child, so this depends on the order of the children in the
  // layout.
  static bool mark_shown(const engine::Ref<engine::Button>& b) { return b->object().child(0)->active_self(); }

  int coins() const { return prefs->get_int(PrefKeys::coinsValue, 200); }
  std::vector<std::string> design_events() { return analytics.take_design_ids(); }
};

TEST_F(HomeScreen, AFreshInstallHasBothRewardsDueAndMarksTheNewModels) {
  LoadHome();
  Home& h = home();
  EXPECT_TRUE(enabled(h.spinWheelPanelBtn));
  EXPECT_TRUE(mark_shown(h.spinWheelPanelBtn));
  EXPECT_EQ(h.spinTimeTxt->text, "");
  // With no stored spin the last one counts as two days ago. Adding the six-hour cooldown puts the
  // next spin 42 hours in the past, so it is due.
  EXPECT_EQ(h.nextSpinTime, h.currentSpinTime.add_days(-2).add_seconds(6 * 3600));
  // The daily reward is due too: its button keeps the state the layout gave it.
  EXPECT_TRUE(enabled(h.dailyRewardBtn));
  EXPECT_TRUE(mark_shown(h.dailyRewardBtn));
  EXPECT_EQ(h.rewardTimeTxt->text, "");
  EXPECT_EQ(h.nextRewardTime, h.currentRewardTime.add_days(-1));

  // The run's objects, the app list, and the version of this build ("2.7", not "1.0").
  EXPECT_NE(world.find("Music"), nullptr);
  EXPECT_NE(world.find("Coin"), nullptr);
  ASSERT_TRUE(GlobalValues::appUrls.has_value());
  ASSERT_EQ(GlobalValues::appUrls->size(), 25u);
  EXPECT_EQ((*GlobalValues::appUrls)[0], (*GlobalValues::appUrls)[1]);
  EXPECT_FALSE(input.multi_touch());
  // The marks cover indexes 0 to 9, and the check on 10 just below pins the upper end.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(prefs->kind(PrefKeys::NewModel(6, k)), engine::PrefStore::Kind::Int) << k;
  EXPECT_EQ(prefs->kind(PrefKeys::NewModel(6, 10)), engine::PrefStore::Kind::Absent);
  EXPECT_EQ(prefs->get_text(PrefKeys::GameVersion), "2.7");

  // Back from the gallery: the same version marks nothing again, and nothing is made twice.
  prefs->delete_key(PrefKeys::NewModel(6, 3));
  LoadHome();
  // The mark deleted above stays away, so marking hangs on the change of version and not on a key
  // being absent.
  EXPECT_EQ(prefs->kind(PrefKeys::NewModel(6, 3)), engine::PrefStore::Kind::Absent);
  int music = 0;
  // The roots are counted because a lookup by name would succeed just as well with two of them.
  for (const auto& r : world.roots()) music += r->name() == "Music";
  EXPECT_EQ(music, 1);
  EXPECT_EQ(GlobalValues::appUrls->size(), 25u) << "the list is rebuilt, not appended to";
}

TEST_F(HomeScreen, TheFirstVersionMarksNothing) {
  // Set before the menu loads, since the version is compared during its start. On "1.0" neither
  // the marks nor the version itself are stored.
  app.version = "1.0";
  LoadHome();
  EXPECT_EQ(prefs->kind(PrefKeys::NewModel(6, 0)), engine::PrefStore::Kind::Absent);
  EXPECT_EQ(prefs->kind(PrefKeys::GameVersion), engine::PrefStore::Kind::Absent);
}

TEST_F(HomeScreen, SwitchesSetAtStartRaiseNothingAndWriteNothing) {
  prefs->set_int(PrefKeys::IsMusicOn, 1);
  prefs->set_int(PrefKeys::IsVibrationOn, 1);
  LoadHome();
  Home& h = home();
  EXPECT_TRUE(h.music->is_on());
  EXPECT_TRUE(h.sound->is_on()) << "sound is on by default";
  EXPECT_TRUE(h.vibration->is_on());
  // Showing the default must not store it: the key stays absent until the player changes the
  // switch.
  EXPECT_EQ(prefs->kind(PrefKeys::IsSoundOn), engine::PrefStore::Kind::Absent);
  for (const std::string& clip : played_clips()) EXPECT_EQ(clip, "music") << "only the music starting on its own";

  // A change is written at once and drives the audio controller.
  h.music->set_is_on(false);
  // No frame runs between the change and this check, so the switch's handler has to write within
  // the call itself.
  EXPECT_EQ(prefs->get_int(PrefKeys::IsMusicOn), 0);
  EXPECT_TRUE(music().backgroundSource->mute());
  h.sound->set_is_on(false);
  EXPECT_EQ(prefs->get_int(PrefKeys::IsSoundOn), 0);
  EXPECT_TRUE(music().clickSource->mute());
  h.vibration->set_is_on(false);
  EXPECT_FALSE(GlobalValues::IsVibrationOn());
}

TEST(HomeCountdown, ShowsTheSpanInItsStandardFormCutToEightCharacters) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},     {59, "00:00:59"},    {21599, "05:59:59"}, {21600, "06:00:00"},
      {86399, "23:59:59"}, {86400, "1.00:00:"}, {93784, "1.02:03:"}, {10 * 86400 + 7384, "10.02:03"},
      {-1, "-00:00:0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Home::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST(HomeWheel, ThePrizeIsTheSegmentTheWholeRotationBringsUnderThePointer) {
  struct Case {
    float rotation;
    int prizeAngle, prizes, index;
  };
  const Case cases[] = {
      {0, 45, 8, 0},                  // as built: the first segment is at the top
      {8 * 45, 45, 8, 0},             // a whole turn brings it back
      {3 * 45, 45, 8, 3},             // three steps counterclockwise: the fourth segment
      {50 * 45, 45, 8, 2},            // one long spin
      {50 * 45 + 99 * 45, 45, 8, 5},  // a second spin adds to the first
      {2250 + 20, 45, 8, 2},          // between two segments: the nearer one
      {2250 + 25, 45, 8, 3},
      {-45, 45, 8, 7},  // turned back one step
      {2250, 90, 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Home::PrizeIndex(c.rotation, c.prizeAngle, c.prizes), c.index) << c.rotation << " / " << c.prizeAngle;
  }
}

TEST_F(HomeScreen, TheBackKeyClosesTheTopmostPanelFirstAndThenOpensTheExitPanel) {
  LoadHome();
  Home& h = home();
  ASSERT_NE(h.shopPanel.get(), nullptr) << "the wallet's shop";
  engine::Object& shop = *h.shopPanel;

  // Everything open at once, the shop over all of it.
  for (engine::Object* p :
       {h.calendarPanel.get(), h.claimRewardPanel.get(), h.spinWheelPanel.get(), h.settingPanel.get()}) {
    p->set_active(true);
  }
  coin().ShowShopPanel();
  wait(0.4);
  const std::vector<engine::Object*> order = {&shop, h.settingPanel.get(), h.spinWheelPanel.get(),
                                              h.claimRewardPanel.get(), h.calendarPanel.get()};
  for (engine::Object* p : order) {
    SCOPED_TRACE(p->name());
    back();
    wait(0.35);
    EXPECT_FALSE(p->active_self());
    // Only this one went: the ones below it are still open.
    for (auto it = std::find(order.begin(), order.end(), p) + 1; it != order.end(); ++it)
      EXPECT_TRUE((*it)->active_self());
  }
  EXPECT_FALSE(h.exitPanel->active_self());
  back();
  EXPECT_TRUE(h.exitPanel->active_self());
  EXPECT_EQ(h.exitPanel->child(0)->local_scale().x, 0.5f) << "the menu's pop-in starts at half size";
  wait(0.4);
  // With the exit panel open the back key does nothing; only "Exityes" quits.
  back();
  wait(0.4);
  EXPECT_TRUE(h.exitPanel->active_self());
  EXPECT_FALSE(world.quit_requested());
  tap(at("Canvas/exitPanel/Body/Exitno"));
  wait(0.35);
  EXPECT_FALSE(h.exitPanel->active_self());
  EXPECT_TRUE(h.homePanel->active_self());
  back();
  wait(0.4);
  tap(at("Canvas/exitPanel/Body/Exityes"));
  EXPECT_TRUE(world.quit_requested());
}

TEST_F(HomeScreen, PanelsPopInFromHalfSizeWithTheirOwnScaleResetAndShrinkToHalf) {
  LoadHome();
  Home& h = home();
  engine::Object& panel = *h.settingPanel;
  // An odd scale on the panel itself shows that opening resets it to 1. The pop-in works on the
  // panel's first child, so the two scales are checked separately.
  panel.set_local_scale(glm::vec3(0.3f));
  tap("Canvas/setting");
  EXPECT_EQ(panel.local_scale(), glm::vec3(1.0f));
  wait(0.4);
  EXPECT_EQ(panel.child(0)->local_scale(), glm::vec3(1.0f));
  h.closeSettingPanel();
  // Closing is checked on both sides of its end: still active after 0.2 s, inactive after 0.35 s,
  // with the body left at half size.
  wait(0.2);
  EXPECT_TRUE(panel.active_self()) << "it stays while it shrinks";
  wait(0.15);
  EXPECT_FALSE(panel.active_self());
  EXPECT_NEAR(panel.child(0)->local_scale().x, 0.5f, 1e-4f);
}

TEST_F(HomeScreen, TheDailyRewardPaysTwentyAndIsDueAgainTwentyFourHoursLater) {
  set_clock({2026, 3, 14, 23, 59, 0});
  LoadHome();
  Home& h = home();
  tap("Canvas/homePanel/dailyRewardBtn");
  wait(0.4);
  ASSERT_TRUE(shown(h.claimRewardPanel));
  design_events();
  tap("Canvas/claimRewardPanel/Body/ClaimDailyReward");
  EXPECT_EQ(coins(), 220);
  EXPECT_EQ(design_events(), std::vector<std::string>{"Poptoy:2.7:DailyRewardClaimed "});
  EXPECT_EQ(prefs->get_text(PrefKeys::lastRewardTime), "2026-03-14T23:59:00");
  EXPECT_FALSE(enabled(h.dailyRewardBtn));
  EXPECT_FALSE(mark_shown(h.dailyRewardBtn));
  // The countdown starts below a day, within the second of the claim.
  step();
  EXPECT_EQ(h.rewardTimeTxt->text, "23:59:59");
  wait(1.0);
  EXPECT_EQ(h.rewardTimeTxt->text, "23:59:58");
  EXPECT_FALSE(shown(h.claimRewardPanel));

  // A restart keeps the countdown.
  LoadHome();
  clock().add_seconds(3600);
  step();
  EXPECT_EQ(home().rewardTimeTxt->text, "22:59:58");
  EXPECT_FALSE(enabled(home().dailyRewardBtn));

  // Due again at 23:59 the next day, not at midnight; the button lights up on the open menu.
  set_clock({2026, 3, 15, 23, 58, 59});
  step();
  EXPECT_EQ(home().rewardTimeTxt->text, "00:00:00");
  EXPECT_FALSE(enabled(home().dailyRewardBtn));
  set_clock({2026, 3, 15, 23, 59, 0});
  step(2);
  EXPECT_TRUE(enabled(home().dailyRewardBtn));
  EXPECT_TRUE(mark_shown(home().dailyRewardBtn));
  EXPECT_EQ(home().rewardTimeTxt->text, "");
}

TEST_F(HomeScreen, OneDueGiftPaysOnceHoweverTheClosingPanelIsTapped) {
  LoadHome();
  Home& h = home();
  tap("Canvas/homePanel/dailyRewardBtn");
  wait(0.4);
  design_events();
  // Three quick taps on Claim, then one meant for PLAY, which the shrinking Claim button covers.
  engine::Object& claim = at("Canvas/claimRewardPanel/Body/ClaimDailyReward");
  for (int i = 0; i < 3; ++i) tap(claim);
  tap("Canvas/homePanel/Play");
  EXPECT_EQ(coins(), 220);
  EXPECT_EQ(design_events().size(), 1u);
  wait(0.4);
  EXPECT_FALSE(shown(h.claimRewardPanel));
  // A claim asked for while nothing is due pays nothing either.
  h.ClaimDailyReward();
  EXPECT_EQ(coins(), 220);
  EXPECT_TRUE(design_events().empty());
}

TEST_F(HomeScreen, AStoredDateThatDoesNotParseCountsAsAbsentAndIsLoggedOnce) {
  prefs->set_text(PrefKeys::lastSpinTime, "next tuesday");
  // Stored times have the form 2026-03-14T08:00:00. This one has a space for the T and no seconds,
  // so it fails to parse although it looks like a date.
  prefs->set_text(PrefKeys::lastRewardTime, "2026-03-14 08:00");
  LoadHome();
  // The second load reads the same bad values again, which is what puts "logged once" to the test.
  LoadHome();
  EXPECT_TRUE(enabled(home().spinWheelPanelBtn));
  EXPECT_EQ(home().rewardTimeTxt->text, "");
  int lines = 0;
  for (const auto& l : world.log().all()) lines += l.text.find("lastSpinTime") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(prefs->get_text(PrefKeys::lastSpinTime), "next tuesday") << "the stored value is left as it was";
}

class Calendar : public HomeScreen {
 protected:
  DailyReward& calendar() { return *home().calendarPanel->get_component<DailyReward>(); }
  engine::Object& day(int i) { return *calendar().rewardBtns->child(static_cast<size_t>(i)); }
  void open() {
    tap("Canvas/homePanel/ShowCalendarPanel");
    wait(0.4);
  }
  void close() {
    home().closeCalendarPanel();
    wait(0.4);
  }
  // days() once the calendar is closed and opened again, `seconds` of the wall clock later.
  std::string days_reopened(int64_t seconds = 0) {
    close();
    clock().add_seconds(seconds);
    open();
    return days();
  }
  // Which days show as claimed, and which one can be pressed.
  std::string days() {
    std::string s;
    for (int i = 0; i < 7; ++i) {
      const bool claimed = day(i).child(1)->active_self();
      EXPECT_NE(claimed, day(i).child(0)->active_self());
      s += day(i).get_component<engine::Button>()->interactable ? 'o' : claimed ? 'x' : '.';
    }
    return s;
  }
};

TEST_F(Calendar, OneDayIsClaimedPerCalendarDayAndAMissedDayStartsAgain) {
  set_clock({2026, 3, 14, 23, 59, 0});
  LoadHome();
  open();
  EXPECT_EQ(days(), "o......") << "a fresh install can claim the first day";
  EXPECT_EQ(day(0).get_component<engine::Image>()->sprite, calendar().currentDaySprite);
  design_events();
  tap(day(0));
  EXPECT_EQ(coins(), 210);
  EXPECT_EQ(design_events(), std::vector<std::string>{"Poptoy:2.7:DailyRewardClaimed: 10"});
  EXPECT_EQ(days(), "x......");
  EXPECT_EQ(prefs->get_text(PrefKeys::NextRewardDay), "2026-03-14T00:00:00");
  EXPECT_EQ(days_reopened(), "x......") << "nothing more today";

  // Two minutes later it is the next calendar day.
  EXPECT_EQ(days_reopened(120), "xo.....");
  tap(day(1));
  EXPECT_EQ(coins(), 225);

  // A whole day missed: the run starts again.
  EXPECT_EQ(days_reopened(2 * 86400), "o......");
  EXPECT_EQ(DailyReward::NoOfDays(), 0);
}

TEST_F(Calendar, TheStateFollowsTheDaysSinceTheLastClaim) {
  struct Case {
    // A negative number puts the last claim in the future, as after the clock was set back. Then
    // nothing can be claimed (current is -1), but the count is kept. One day ago continues at the
    // index equal to the count, and two days or more resets both to 0.
    std::optional<int> days_ago;  // none: never claimed
    int claimed;
    int current;
    int claimed_after;
  };
  const Case cases[] = {
      {std::nullopt, 0, 0, 0}, {0, 2, -1, 2}, {1, 2, 2, 2}, {1, 6, 6, 6}, {2, 4, 0, 0}, {9, 3, 0, 0}, {-3, 1, -1, 1},
  };
  // The menu is loaded once for all the cases, so the calendar has to read the stored values anew
  // on each call.
  LoadHome();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days_ago ? std::to_string(*c.days_ago) : "never");
    if (c.days_ago) {
      engine::set_date(*prefs, PrefKeys::NextRewardDay, now().date().add_days(-*c.days_ago));
    } else {
      prefs->delete_key(PrefKeys::NextRewardDay);
    }
    prefs->set_int(PrefKeys::RewardDay, c.claimed);
    EXPECT_EQ(calendar().CurrentDay(), c.current);
    // Read after CurrentDay, so the count must already be reset by then for a run that was broken
    // off: 4 claimed and two days gone gives 0.
    EXPECT_EQ(DailyReward::NoOfDays(), c.claimed_after);
  }
}

TEST_F(Calendar, TheSeventhClaimStartsTheRunOver) {
  prefs->set_int(PrefKeys::RewardDay, 6);
  engine::set_date(*prefs, PrefKeys::NextRewardDay, now().date().add_days(-1));
  LoadHome();
  open();
  EXPECT_EQ(days(), "xxxxxxo");
  tap(day(6));
  EXPECT_EQ(coins(), 300);
  EXPECT_EQ(prefs->get_int(PrefKeys::RewardDay), 0) << "never stored as 7";
  EXPECT_EQ(days_reopened(), ".......") << "nothing claimed, nothing to claim today";
  EXPECT_EQ(days_reopened(86400), "o......");
}

class Wheel : public HomeScreen {
 protected:
  void open() {
    tap("Canvas/homePanel/spinWheelPanelBtn");
    wait(0.4);
  }
  int prize() const {
    const Home& h = home();
    return h.wheelRewardList[static_cast<size_t>(
        Home::PrizeIndex(h.wheelAngle, h.prizeAngle, int(h.wheelRewardList.size())))];
  }
  // The prize under the pointer: the segment whose label sits at the top of the screen.
  int shown_prize() const {
    const engine::Object* best = nullptr;
    float top = -1e9f;
    for (const auto& seg : home().spinWheel->children()) {
      const engine::Object* label = seg->find_child("Prize");
      const float y = engine::ui_center(*label).y;
      if (y > top) top = y, best = label;
    }
    return std::stoi(best->get_component<engine::Text>()->text);
  }
};

TEST_F(Wheel, ASpinFollowsItsTimelineAndPaysThePrizeThePointerShows) {
  LoadHome();
  Home& h = home();
  open();
  played_clips();
  tap("Canvas/spinWheelPanel/Body/spinWheelBtn");
  EXPECT_EQ(played_clips(), (std::vector<std::string>{"wheel"}));
  EXPECT_FALSE(enabled(h.spinWheelBtn));
  EXPECT_FALSE(enabled(h.spinWheelBackButton));
  EXPECT_EQ(h.wheelAngle % 45, 0);
  EXPECT_GE(h.wheelAngle, 2250);
  EXPECT_LE(h.wheelAngle, 4455);
  const int start = coins();
  const int expected = prize();

  // Frames counted from the one whose input clicked: the wheel stops at 9 s.
  std::vector<Milestone> m = {
      {"paid", [&] { return coins() != start; }},
      {"message grows", [&] { return h.spinPanelText->local_scale().x > 0.0f; }},
      {"message gone", [&] { return m[1].frame > 0 && h.spinPanelText->local_scale().x == 0.0f; }},
      {"hidden", [&] { return !h.spinWheelPanel->active_self(); }},
  };
  run_watching(m, frames_in(12.0));
  EXPECT_NEAR(m[0].frame, frames_in(9.0), 1);
  EXPECT_NEAR(m[1].frame, frames_in(9.5), 2);
  EXPECT_NEAR(m[2].frame, frames_in(10.5), 1);
  EXPECT_NEAR(m[3].frame, frames_in(11.1), 1);
  EXPECT_EQ(coins(), start + expected);
  EXPECT_FALSE(enabled(h.spinWheelBtn)) << "no second spin during the cooldown";
  EXPECT_EQ(shown_prize(), expected) << "the first spin of a visit pays what the pointer shows";
  EXPECT_EQ(h.spinPanelText->local_scale(), glm::vec3(0.0f));
  EXPECT_FALSE(enabled(h.spinWheelPanelBtn));
  EXPECT_FALSE(mark_shown(h.spinWheelPanelBtn));
  EXPECT_EQ(h.spinTimeTxt->text.substr(0, 7), "05:59:5");

  // The cooldown survives a restart and ends six hours after the stop.
  LoadHome();
  EXPECT_FALSE(enabled(home().spinWheelPanelBtn));
  clock().add_seconds(6 * 3600);
  step();
  EXPECT_TRUE(enabled(home().spinWheelPanelBtn));
  EXPECT_EQ(home().spinTimeTxt->text, "");
  open();
  EXPECT_TRUE(enabled(home().spinWheelBtn));
}

TEST_F(Wheel, NoTapSpinsAgainWhileTheWheelTurnsOrCoolsDown) {
  LoadHome();
  Home& h = home();
  open();
  const int start = coins();
  tap("Canvas/spinWheelPanel/Body/spinWheelBtn");
  const int angle = h.wheelAngle;
  // Hidden by the back key and opened again while it turns: SPIN does nothing.
  wait(2.0);
  back();
  open();
  played_clips();
  h.SpinWheel();
  EXPECT_TRUE(played_clips().empty());
  EXPECT_EQ(h.wheelAngle, angle);
  // Between the prize and the panel's close, then on the menu.
  wait(8.2);
  ASSERT_TRUE(h.spinWheelPanel->active_self());
  const int paid = coins();
  EXPECT_GT(paid, start);
  played_clips();
  tap("Canvas/spinWheelPanel/Body/spinWheelBtn");
  h.SpinWheel();
  wait(12.0);
  EXPECT_EQ(coins(), paid);
  const std::vector<std::string> clips = played_clips();
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "wheel"), 0) << "nothing turned";
}

TEST_F(Wheel, EverySpinOfAVisitPaysTheSegmentUnderThePointer) {
  LoadHome();
  Home& h = home();
  for (int spin = 0; spin < 4; ++spin) {
    SCOPED_TRACE(spin);
    open();
    const int start = coins();
    tap("Canvas/spinWheelPanel/Body/spinWheelBtn");
    wait(11.5);
    EXPECT_EQ(coins() - start, shown_prize());
    EXPECT_EQ(h.spinPanelText->find_child("Amount")->get_component<engine::Text>()->text,
              "+" + std::to_string(shown_prize()));
    clock().add_seconds(6 * 3600);
    step();
  }
}

TEST_F(Wheel, TheBackKeyHidesTheTurningWheelAndTheSpinStillCounts) {
  LoadHome();
  Home& h = home();
  open();
  const int start = coins();
  tap("Canvas/spinWheelPanel/Body/spinWheelBtn");
  const int expected = prize();
  wait(2.0);
  back();
  EXPECT_FALSE(h.spinWheelPanel->active_self()) << "hidden at once, without the pop-out";
  EXPECT_TRUE(h.homePanel->active_self());
  // Together with the 2 s before the back key this passes the stop at 9 s. The payout and the
  // stored spin time must arrive although the panel is hidden.
  wait(7.5);
  EXPECT_EQ(coins(), start + expected);
  EXPECT_FALSE(enabled(h.spinWheelPanelBtn));
  EXPECT_EQ(prefs->kind(PrefKeys::lastSpinTime), engine::PrefStore::Kind::Text);
}

TEST_F(HomeScreen, TheDropDownOfThePlaySceneWritesWhatTheMenuThenShows) {
  Play(2);
  engine::Object& menu = *world.find("SettingsMenu");
  Main& dropdown = *menu.get_component<Main>();
  EXPECT_FALSE(dropdown.musicBtn->is_on()) << "fresh install: music off";
  EXPECT_TRUE(dropdown.soundBtn->is_on());
  EXPECT_FALSE(dropdown.vibrationBtn->is_on());
  EXPECT_EQ(dropdown.musicImage->sprite, dropdown.musicOff);
  // Building the drop-down only reads the defaults; like the menu's switches, it stores nothing
  // until one is changed.
  EXPECT_EQ(prefs->kind(PrefKeys::IsMusicOn), engine::PrefStore::Kind::Absent);

  // Unfold: the icons pop in 0.1 s apart; folding halfway leaves every one at zero.
  tap(*menu.find_child("toggleDropDownIcons"));
  ASSERT_TRUE(dropdown.iconList->active_self());
  EXPECT_TRUE(dropdown.backgroundSettingButton->active_self());
  wait(0.1);
  const auto& icons = dropdown.iconList->children();
  EXPECT_GT(icons[0]->local_scale().x, icons[1]->local_scale().x);
  // The small allowance is for the moment when neither of these two icons has begun to grow and
  // both are still at zero.
  EXPECT_GT(icons[1]->local_scale().x, icons[2]->local_scale().x - 1e-6f);
  dropdown.toggleDropDownIcons(dropdown.iconList.get());
  // Long enough for any pop-in still pending from the unfolding to have run. If folding left one
  // alive, its icon would grow again and miss the zero below.
  wait(0.5);
  for (const auto& i : icons) EXPECT_EQ(i->local_scale(), glm::vec3(0.0f));
  EXPECT_FALSE(dropdown.backgroundSettingButton->active_self());
  dropdown.closeSettingPanel();  // folded already: nothing happens
  EXPECT_FALSE(dropdown.iconList->active_self());

  dropdown.toggleDropDownIcons(dropdown.iconList.get());
  // The icons start one after another, so the wait has to cover the last one's delay as well as
  // its own growth.
  wait(0.7);
  EXPECT_EQ(icons[2]->local_scale(), glm::vec3(1.0f));
  tap(*dropdown.musicBtn->object().parent()->find_child("musicBtn"));
  EXPECT_EQ(prefs->get_int(PrefKeys::IsMusicOn), 1);
  EXPECT_FALSE(music().backgroundSource->mute());
  EXPECT_EQ(dropdown.musicImage->sprite, dropdown.musicOn);
  tap(*dropdown.iconList->find_child("vibrationBtn"));
  EXPECT_TRUE(GlobalValues::IsVibrationOn());

  // The menu is built afresh and takes its switches from the same stored keys, so both changes
  // made in the play scene must show here.
  LoadHome();
  EXPECT_TRUE(home().music->is_on());
  EXPECT_TRUE(home().vibration->is_on());
}

}  // namespace
}  // namespace play_test
