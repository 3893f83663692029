// The play scene's ad calls through the real facade and client over the recording network:
// an interstitial every sixth side of a visit, the back button's attempt, and the color
// controls that follow the banner.
#include "ads/Ads_Script.h"
#include "ads/GoogleMobileAdsDemoScript.h"
#include "gameplay/PlayWorld.h"
#include "scenes/AdsObjects.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

class Pacing : public PlayWorld {
 protected:
  Pacing() {
    GoogleMobileAdsDemoScript::VideoDone.clear();
    Ads_Script::current.reset();
  }
  ~Pacing() override {
    // The objects go before the network they hold ads of.
    world.destroy_all();
    Ads_Script::current.reset();
  }

  void StartWithAds() {
    // No rating prompt in the way of the thirteenth side.
    prefs->set_int(PrefKeys::remindLater, 1);
    AddAdsObject(world);
    StartRun(false);
    step();
  }
  int shows() const { return static_cast<int>(std::count(net.calls.begin(), net.calls.end(), "show interstitial")); }
  void FillInterstitial() {
    net.fill(*net.latest<engine::InterstitialAd>());
    step();
  }
  std::vector<int> SidesShowing(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      const int before = shows();
      CompleteSide();
      out.push_back(shows() - before);
    }
    return out;
  }
};

TEST_F(Pacing, TheCountRestartsWithEveryVisitAndASixthSideWhileLoadingShowsNothing) {
  StartWithAds();
  FillInterstitial();
  Play(0);
  EXPECT_EQ(SidesShowing(5), (std::vector<int>{0, 0, 0, 0, 0}));
  gc().Back();
  step();
  EXPECT_EQ(shows(), 1);
  net.close_showing();
  step();
  FillInterstitial();

  Play(1);
  EXPECT_EQ(SidesShowing(6), (std::vector<int>{0, 0, 0, 0, 0, 1}));
  net.close_showing();
  step();
  // The fresh interstitial is still loading at the next sixth side: nothing, and the count is
  // back at 0 all the same.
  EXPECT_EQ(SidesShowing(6), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(world.log().contains("Interstitial is not ready yet."));
  FillInterstitial();
  EXPECT_EQ(SidesShowing(6), (std::vector<int>{0, 0, 0, 0, 0, 1}));
}

TEST_F(Pacing, AfterRemoveAdsNoSideOrBackButtonShowsAnInterstitial) {
  StartWithAds();
  FillInterstitial();
  prefs->set_int(PrefKeys::RemoveAds, 1);
  Play(0);
  SidesShowing(6);
  gc().Back();
  step();
  EXPECT_EQ(shows(), 0);
}

TEST_F(Pacing, TheColorControlsStandClearOfALoadedBannerAndReturnWhenItIsHidden) {
  StartWithAds();
  Play(0);
  engine::Object* btns = world.find("colorsBtns");
  const glm::vec3 off = world.find("OffAdPos")->position();
  const glm::vec3 on = world.find("Onadpos")->position();
  wait(0.6);
  EXPECT_EQ(btns->position(), off);
  net.fill(*net.latest<engine::BannerView>());
  wait(0.6);
  EXPECT_EQ(btns->position(), on);
  Ads_Script::current->HideBanner();
  wait(0.6);
  EXPECT_EQ(btns->position(), off);
}

}  // namespace
}  // namespace play_test
