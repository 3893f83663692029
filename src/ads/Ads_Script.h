// The ad facade that the game's screens ask for ads, on the persistent ad object next to the
// client it forwards to. It applies the player's choice to remove ads. While it does not exist
// ("removeAds" set in stored data) every caller treats advertising as absent.
//
//   if (Ads_Script* ads = Ads_Script::current.get()) ads->ShowInterstitialAd();
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

class GoogleMobileAdsDemoScript;

class Ads_Script : public engine::Component {
 public:
  // Fields, in order.
  engine::Ref<GoogleMobileAdsDemoScript> ads;
  static inline bool Hide_Banner = false;
  static inline bool Reward_Interstitial_Shown = false;
  // True from the moment a banner has loaded until HideBanner.
  bool isBannerVisible = false;
  static inline engine::Ref<Ads_Script> current;
  static inline bool rewardInterstitalAd = false;

  // "RemoveAds" is nonzero.
  static bool RemoveAds();

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  // Virtual so that a screen's tests can count the attempts.
  virtual void ShowInterstitialAd();
  bool ShowRewardedVideoAd();

 protected:
  void start() override;
};
