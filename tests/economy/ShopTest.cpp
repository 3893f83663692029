// The coin shop: it opens and closes with the panel sound, shows each invite offer when its last
// reward is a day old, pays an invite at the next confirmed share of any kind, offers one
// install per game of the cross-promotion list, and says "Ad Not Available" for a second.
#include "gameplay/PlayWorld.h"

#include <limits>

#include "ads/GoogleMobileAdsDemoScript.h"
#include "platform/prefs/stored_date.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "social/Sharing.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

using engine::ShareResult;

// Drives the coin shop in PlayWorld's headless run. A test calls StartRun, then OpenShop, acts
// through coin() or Sharing, answers the recorded share sheet or ad network, and reads the outcome
// from the stored coins, the sent events and the panel's state. Panels, sheets and coins take game
// time, so a wait has to come between an action and a check of what it leads to.
class Shop : public PlayWorld {
 protected:
  // The reward of an unpaid invite sits in a static that outlives a test's world. It is cleared on
  // both sides so that an invite left pending by one test can't pay in another.
  Shop() { Sharing::AppShared = nullptr; }
  ~Shop() override { Sharing::AppShared = nullptr; }

  engine::Object& panel() const { return *coin().shopPanel.get(); }
  bool open() const { return panel().active_self(); }
  // A null reference counts as not shown, so a false result covers both a hidden object and a
  // missing one. Only the object's own flag is read, not its parents'.
  bool shown(const engine::Ref<engine::Object>& o) const { return o.get() && o->active_self(); }
  engine::Object& offer() const { return *coin().downloadBtn->parent(); }
  // 200 is what an unstored balance reads as, and the totals expected below count from it: 230 is
  // 200 plus the 30 of a plain invite.
  int balance() const { return prefs->get_int(PrefKeys::coinsValue, 200); }
  // Takes the ids out of the recorder, so each call returns just what was sent since the one
  // before.
  std::vector<std::string> designs() { return analytics.take_design_ids(); }
  // ShowShopPanel is a toggle, so the shop must be closed when this is called; on an open shop it
  // would close it. The wait lets the opening animation reach full size.
  void OpenShop() {
    coin().ShowShopPanel();
    wait(0.4);
  }
  // A share through the shop's invite, up to its sheet.
  void InviteAndWaitForSheet(bool facebook = false) {
    // The wait gives the share time to reach the recording sheet. A Facebook invite with no
    // Facebook app gets no sheet at all, yet its reward is still set.
    facebook ? coin().facebookInvite() : coin().Invite();
    wait(0.1);
  }
  // Days are in March 2026, so a test can move from the 14th to the 16th without thinking of month
  // ends. The cast holds only while the world runs on a GameClock.
  void SetNow(int day, int hour, int minute = 0) {
    static_cast<engine::GameClock&>(world.mutable_clock())
        .set(engine::DateTime::from_civil({2026, 3, day, hour, minute, 0}));
  }
};

TEST_F(Shop, OpensAndClosesWithThePanelSoundAndSendsItsEvent) {
  StartRun();
  // Drops the clips played while the run started, so that the list checked at the end holds the
  // two panel sounds alone.
  played_clips();
  coin().ShowShopPanel();
  EXPECT_TRUE(open());
  EXPECT_EQ(designs(), std::vector<std::string>{"Poptoy:2.7:ShopPanelOpen"});
  wait(0.4);
  EXPECT_EQ(panel().child(0)->local_scale(), glm::vec3(1.0f));
  coin().ShowShopPanel();  // again: it closes
  wait(0.35);
  EXPECT_FALSE(open());
  EXPECT_EQ(designs(), std::vector<std::string>{}) << "closing sends nothing";
  EXPECT_EQ(played_clips(), (std::vector<std::string>{"panel", "panel"}));
}

TEST_F(Shop, AFreshInstallShowsBothInvites) {
  StartRun();
  OpenShop();
  EXPECT_TRUE(shown(coin().inviteBtn));
  EXPECT_TRUE(shown(coin().facebookInviteBtn));
}

TEST_F(Shop, AnUnreadableInviteTimeCountsAsAbsentAndIsLeftAsItIs) {
  StartRun();
  // Text that can't be read as a time is stored before the shop opens, because opening is when the
  // offers are decided. The second check makes sure that reading it neither repairs nor deletes
  // it.
  prefs->set_text(PrefKeys::InviteTime, "yesterday-ish");
  OpenShop();
  EXPECT_TRUE(shown(coin().inviteBtn));
  EXPECT_EQ(prefs->get_text(PrefKeys::InviteTime), "yesterday-ish");
}

TEST_F(Shop, AnInviteRewardedAtTenShowsAgainAtTenTheNextDayAndNotBefore) {
  StartRun();
  // Set before the share, since the moment of payment is what the later openings are measured
  // from.
  SetNow(14, 10);
  OpenShop();
  InviteAndWaitForSheet();
  ASSERT_TRUE(share_sheet.answer(ShareResult::Shared, "com.whatsapp"));
  EXPECT_FALSE(shown(coin().inviteBtn)) << "hidden as soon as it pays";
  wait(2.0);
  // This must hold before the loop starts: with the shop still open, the first OpenShop would
  // close it instead.
  ASSERT_FALSE(open()) << "the shop closes after the coins fly";
  EXPECT_EQ(balance(), 230);

  struct Opening {
    int day, hour, minute;
    bool shows;
  };
  // Counted from 10:00 on the 14th, the openings are 23 h 59 min, 24 h and 46 h later. The last
  // has an earlier hour of day than the reward, so comparing hours without the date would wrongly
  // hide the offer.
  for (const Opening& o : {Opening{15, 9, 59, false}, Opening{15, 10, 0, true}, Opening{16, 8, 0, true}}) {
    SetNow(o.day, o.hour, o.minute);
    OpenShop();
    EXPECT_EQ(shown(coin().inviteBtn), o.shows) << o.day << " " << o.hour << ":" << o.minute;
    // Each invite keeps its own time, so paying the plain one leaves the Facebook one on offer
    // throughout.
    EXPECT_TRUE(shown(coin().facebookInviteBtn));
    coin().HideShopPanel();
    wait(0.4);
  }
}

TEST_F(Shop, APendingInviteIsPaidByTheNextConfirmedShareOfAnyKind) {
  StartRun();
  Sharing& sharing = *Sharing::sharing.get();
  OpenShop();
  InviteAndWaitForSheet();
  ASSERT_EQ(share_sheet.requests().size(), 1u);
  share_sheet.answer(ShareResult::NotShared);
  share_sheet.answer(ShareResult::Undetermined);
  EXPECT_EQ(balance(), 200) << "a cancelled share pays nothing";
  EXPECT_TRUE(Sharing::AppShared) << "and the reward stays pending";

  // The menu's share sets no reward of its own: it pays the invite left pending.
  sharing.ShareScreenshotWithText(coin().icon, false);
  wait(0.1);
  ASSERT_EQ(share_sheet.requests().size(), 2u);
  share_sheet.answer(ShareResult::Shared, "com.facebook.orca");
  // The 30 coins arrive although the confirmed share was not the invite's own and went to another
  // app: the confirmation alone triggers the pending reward, which is then cleared.
  EXPECT_EQ(balance(), 230);
  EXPECT_FALSE(Sharing::AppShared);
  EXPECT_EQ(designs(), (std::vector<std::string>{"Poptoy:2.7:ShopPanelOpen", "Poptoy:2.7:InviteFriend"}));

  // A second confirmed share has nothing left to pay.
  sharing.ShareScreenshotWithText(nullptr, false);
  wait(0.1);
  share_sheet.answer(ShareResult::Shared);
  // Long enough for a late payment to land, so the unchanged balance means that none was made.
  wait(2.0);
  EXPECT_EQ(balance(), 230);
}

// There is one slot for a pending reward, so the second invite replaces the first. One
// confirmation then pays 200 + 40 = 240, not 230 and not 270 for both.
TEST_F(Shop, TheLastInviteSetWinsWhenNeitherShareWasConfirmed) {
  StartRun();
  share_sheet.installed = {"com.facebook.katana"};
  OpenShop();
  InviteAndWaitForSheet();
  InviteAndWaitForSheet(true);
  ASSERT_EQ(share_sheet.requests().size(), 2u);
  EXPECT_EQ(share_sheet.requests()[1].request.targets, std::vector<std::string>{"com.facebook.katana"});
  share_sheet.answer(ShareResult::Shared, "com.facebook.katana");
  EXPECT_EQ(balance(), 240) << "the Facebook reward, not the plain one";
  EXPECT_TRUE(shown(coin().inviteBtn));
  EXPECT_FALSE(shown(coin().facebookInviteBtn));
  // Only the invite that paid gets its time stored, which is why the plain offer is still shown.
  EXPECT_TRUE(prefs->has_key(PrefKeys::facebookInviteTime));
  EXPECT_FALSE(prefs->has_key(PrefKeys::InviteTime));
}

TEST_F(Shop, AFacebookInviteWithoutAFacebookAppOpensNothingAndLogsItsLine) {
  StartRun();
  share_sheet.installed = {"com.whatsapp"};
  OpenShop();
  InviteAndWaitForSheet(true);
  EXPECT_TRUE(share_sheet.requests().empty());
  EXPECT_TRUE(world.log().contains("Facebook Isn't installed at this device !"));
  // The reward waits for any later confirmed share.
  Sharing::sharing->ShareScreenshotWithText(nullptr, false);
  wait(0.1);
  share_sheet.answer(ShareResult::Shared, "com.whatsapp");
  EXPECT_EQ(balance(), 240);
}

TEST_F(Shop, AShareWritesThePictureAndTheTextEndsWithTheStoreLink) {
  StartRun();
  // Passing a picture means the share writes this one to screenshot.png, with no screen capture to
  // wait for.
  auto icon = engine::Sprite::from_texture(engine::Texture::create(8, 8), "icon");
  Sharing::sharing->ShareScreenshotWithText(icon, false);
  wait(0.1);
  ASSERT_EQ(share_sheet.requests().size(), 1u);
  const engine::ShareRequest& r = share_sheet.requests()[0].request;
  EXPECT_EQ(r.files, std::vector<fs::path>{scratch / "data" / "screenshot.png"});
  EXPECT_TRUE(fs::exists(r.files[0]));
  EXPECT_EQ(r.subject, "Poptoy");
  EXPECT_EQ(r.text,
            "Explore and release your Inner artist as did I\n"
            "https://play.google.com/store/apps/details?id=com.wendlemoor.poptoy\n");
}

TEST_F(Shop, WithoutAPictureTheScreenIsCapturedAndAwaited) {
  StartRun();
  capture->set_writer([](const fs::path&) { return std::string(); });  // nothing appears yet
  Sharing::sharing->ShareScreenshotWithText(nullptr, false);
  wait(0.5);
  EXPECT_TRUE(share_sheet.requests().empty()) << "no file, no sheet";
  // Plays the part of a capture that finishes late. It must write to the very path the share is
  // watching; the sheet then opens within 0.05 s.
  engine::Texture::create(4, 4)->write_png(scratch / "data" / "screenshot.png", nullptr);
  wait(0.05);
  EXPECT_EQ(share_sheet.requests().size(), 1u);
}

TEST_F(Shop, AWaitForAFileThatNeverAppearsEndsWithTheComponent) {
  StartRun();
  capture->set_writer([](const fs::path&) { return std::string(); });
  Sharing::sharing->ShareScreenshotWithText(nullptr, false);
  wait(0.2);
  // Counted while the share is still waiting for its file, so a lower count after the component is
  // destroyed shows that the wait ended with it.
  const size_t routines = world.routines().count();
  world.destroy(Sharing::sharing.get());
  step();
  EXPECT_LT(world.routines().count(), routines);
}

// Marks "not stored" with a value no case uses as a real one; -1 or 0 would be less clear beside
// the negative index tested below.
constexpr int kAbsent = std::numeric_limits<int>::min();

struct DownloadCase {
  const char* name;
  int stored;  // "downloadOfferIdentifier"; kAbsent when not stored
  bool installed;
  bool offer, get, claim;
};

class DownloadOffer : public Shop, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadOffer, ShowsGetOrClaimForTheOfferedGame) {
  const DownloadCase& c = GetParam();
  // Valid indices run from 0 to 2, so a stored 2 is the last game, while 3 and -4 name none.
  GlobalValues::appUrls = std::vector<std::string>{"com.wendlemoor.a", "com.wendlemoor.a", "com.wendlemoor.b"};
  // Stored before StartRun so that the run begins with it, as after a restart of the game.
  if (c.stored != kAbsent) prefs->set_int(PrefKeys::downloadOfferIdentifier, c.stored);
  if (c.installed) device.set_installed({"com.wendlemoor.a", "com.wendlemoor.b"});
  StartRun();
  OpenShop();
  EXPECT_EQ(offer().active_self(), c.offer);
  EXPECT_EQ(shown(coin().downloadBtn), c.get);
  EXPECT_EQ(shown(coin().claimBtn), c.claim);
}

// In the last two cases the offer is hidden by its parent, while the download button's own flag
// stays set; that is why `get` is true there although the player sees nothing. With a valid index,
// the installed flag alone chooses between get and claim.
INSTANTIATE_TEST_SUITE_P(Shop, DownloadOffer,
                         ::testing::Values(DownloadCase{"NotInstalled", kAbsent, false, true, true, false},
                                           DownloadCase{"Installed", kAbsent, true, true, false, true},
                                           DownloadCase{"LastGame", 2, true, true, false, true},
                                           DownloadCase{"EveryGameClaimed", 3, true, false, true, false},
                                           DownloadCase{"NotOneOfOurs", -4, true, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shop, GetOpensTheStorePageAndAClaimPaysOnceAndMovesOn) {
  GlobalValues::appUrls = std::vector<std::string>{"com.wendlemoor.a", "com.wendlemoor.a", "com.wendlemoor.b"};
  StartRun();
  OpenShop();
  coin().downloadApp();
  EXPECT_EQ(links.take(), std::vector<std::string>{"market://details?id=com.wendlemoor.a"});

  device.set_installed({"com.wendlemoor.a"});
  // The shop is closed and opened again because the button changes from get to claim when an
  // opening finds the game installed.
  coin().HideShopPanel();
  wait(0.4);
  OpenShop();
  ASSERT_TRUE(shown(coin().claimBtn));
  analytics.take();
  coin().claimReward();
  EXPECT_EQ(balance(), 250);
  EXPECT_TRUE(open()) << "the shop stays open";
  EXPECT_FALSE(offer().active_self());
  // The fallback of -1 would expose a missing key. The claim moved the offer from index 1, where
  // it starts when nothing is stored, to 2.
  EXPECT_EQ(prefs->get_int(PrefKeys::downloadOfferIdentifier, -1), 2);
  EXPECT_TRUE(prefs->has_key(PrefKeys::downloadTime));
  const auto events = analytics.take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, "ad");
  EXPECT_EQ(events[0].id, "Show");
  EXPECT_EQ(events[0].ad_type, "OfferWall");
  EXPECT_EQ(events[0].ad_network, "Number of Apps Downloaded");
  EXPECT_EQ(events[0].placement, "1");

  // Hidden for the rest of the run, even with the next game installed.
  coin().claimReward();
  // Index 2 is now installed and could be claimed, so only the claim made earlier in this run
  // keeps the offer hidden. The second claimReward call must not have paid either, hence 250 and
  // not 300.
  device.set_installed({"com.wendlemoor.a", "com.wendlemoor.b"});
  coin().HideShopPanel();
  wait(0.4);
  OpenShop();
  EXPECT_FALSE(offer().active_self());
  wait(1.7);
  EXPECT_EQ(balance(), 250);
}

TEST_F(Shop, ACoinPackPaysItsCountAndClosesTheShopAfterTheCoins) {
  StartRun();
  OpenShop();
  std::vector<engine::Object*> packs;
  for (const auto& child : panel().child(0)->children()) {
    if (child->name() == "coinPack") packs.push_back(child.get());
  }
  ASSERT_GE(packs.size(), 3u);
  ASSERT_LE(packs.size(), 4u);
  // The second pack pays 250, taking 200 to 450 at once. The shop closes later, between 0.9 and
  // 1.4 seconds after the click.
  packs[1]->get_component<engine::Button>()->click();
  EXPECT_EQ(balance(), 450);
  wait(0.9);
  EXPECT_TRUE(open());
  wait(0.5);
  EXPECT_FALSE(open());
}

TEST_F(Shop, AnAlertShowsForOneSecond) {
  StartRun();
  OpenShop();
  coin().ShowAlert("Ad Not Available");
  engine::Object& alert = coin().alertText->object();
  EXPECT_EQ(coin().alertText->text, "Ad Not Available");
  EXPECT_EQ(alert.local_scale(), glm::vec3(1.0f));
  // Checks at 0.95 and 1.05 seconds bracket the one-second life. The alert is hidden by a scale of
  // zero, so its scale is what tells whether it shows.
  wait(0.95);
  EXPECT_EQ(alert.local_scale(), glm::vec3(1.0f));
  wait(0.1);
  EXPECT_EQ(alert.local_scale(), glm::vec3(0.0f));
}

// The video offer asks the ad client over a recording network.
class ShopVideo : public Shop {
 protected:
  // The report handlers are static like the pending share reward, so they are cleared before and
  // after each test for the same reason.
  ShopVideo() { GoogleMobileAdsDemoScript::VideoDone.clear(); }
  ~ShopVideo() override {
    // The ads go before the network they were made by.
    world.destroy_all();
    GoogleMobileAdsDemoScript::VideoDone.clear();
  }
  // The run with an ad client beside the facade; its first video loads when `loaded`.
  void StartWithClient(bool loaded) {
    // The run must exist first, since the client is added to the facade's object. The step gives
    // the client a frame to ask for its video; with `loaded` false that request stays unanswered
    // and WatchAd finds nothing to show.
    StartRun();
    auto& client = ads->object().add_component<GoogleMobileAdsDemoScript>();
    ads->ads = &client;
    step();
    if (auto video = net.latest<engine::RewardedAd>(); video && loaded) net.fill(*video);
    step();
    OpenShop();
  }
  // For use after a video has been shown, when the client has asked for the next one; without such
  // a request there is nothing to fill.
  void Reload() {
    step();
    net.fill(*net.latest<engine::RewardedAd>());
    step();
  }
};

TEST_F(ShopVideo, NoVideoSaysAdNotAvailableForASecondAndWaitsForNothing) {
  StartWithClient(false);
  coin().WatchAd();
  EXPECT_EQ(coin().alertText->text, "Ad Not Available");
  EXPECT_EQ(coin().alertText->object().local_scale(), glm::vec3(1.0f));
  // No handler may stay behind, or the report of some later video would pay for this press as
  // well.
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());
  wait(1.05);
  EXPECT_EQ(coin().alertText->object().local_scale(), glm::vec3(0.0f));
  EXPECT_TRUE(open()) << "the shop stays open";
}

TEST_F(ShopVideo, AFinishedVideoPaysTwentyAndClosesTheShopOnceTheCoinsHaveFlown) {
  StartWithClient(true);
  coin().WatchAd();
  EXPECT_EQ(GoogleMobileAdsDemoScript::VideoDone.size(), 1u);
  net.finish_showing();
  step();
  EXPECT_EQ(balance(), 220);
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty()) << "one report, then the handler goes";
  EXPECT_TRUE(open());
  wait(1.7);
  EXPECT_FALSE(open());
}

TEST_F(ShopVideo, AVideoClosedEarlyPaysNothingAndTheNextVideoPaysOnce) {
  StartWithClient(true);
  coin().WatchAd();
  net.close_showing();
  step();
  EXPECT_EQ(balance(), 200);
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty()) << "the close is its report";
  // The first video is used up, so a second is loaded. Had the first press left its handler, this
  // one would pay twice and give 240 instead of 220.
  Reload();
  coin().WatchAd();
  net.finish_showing();
  step();
  EXPECT_EQ(balance(), 220);
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());
}

TEST_F(ShopVideo, AVideoTheNetworkFailsToShowSaysAdNotAvailable) {
  StartWithClient(true);
  // Set after loading, so the video counts as ready and only the attempt to show it fails. The
  // player gets the same alert as with no video, and the handler is dropped.
  net.show_error = engine::AdError{"The ad could not be shown"};
  coin().WatchAd();
  EXPECT_EQ(coin().alertText->text, "Ad Not Available");
  EXPECT_EQ(coin().alertText->object().local_scale(), glm::vec3(1.0f));
  EXPECT_TRUE(GoogleMobileAdsDemoScript::VideoDone.empty());
  step();
  EXPECT_TRUE(open());
  EXPECT_EQ(balance(), 200);
}

TEST_F(Shop, ThePlaySceneHidesItsModelWhileTheShopIsOpen) {
  Play(1);
  engine::Object* toy = model();
  ASSERT_NE(toy, nullptr);
  coin().ShowShopPanel();
  EXPECT_FALSE(toy->active_self()) << "hidden at once";
  wait(0.4);
  coin().HideShopPanel();
  // The model follows the call to HideShopPanel, not the end of the animation, so for a moment
  // both it and the shrinking panel are active.
  EXPECT_TRUE(toy->active_self()) << "back as soon as the shop starts to shrink";
  EXPECT_TRUE(open());
  wait(0.35);
  EXPECT_FALSE(open());
}

}  // namespace
}  // namespace play_test
