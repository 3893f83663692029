// The game's one contact with the ad network: it holds one live ad object per format (banner,
// interstitial, rewarded video, rewarded interstitial), requests each with the unit identifier
// of the shared state, shows it on demand, replaces it after a close or a failure, and tells
// the subscribers of VideoDone that a reward was earned. Every network event writes one line
// to the debug log; the events arrive on the frame-loop thread (the world's event step).
//
//   if (ads.ShowRewardedVideoAd()) GoogleMobileAdsDemoScript::VideoDone.add<&Coin::RewardEarned>(coin);
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace engine {
class AdNetwork;
class BannerView;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
struct AdError;
struct AdRequest;
struct AdReward;
struct AdValue;
}  // namespace engine

class GoogleMobileAdsDemoScript : public engine::Component {
 public:
  // A rewarded result: true when a reward was earned, false when a rewarded video closed before
  // its reward or a rewarded interstitial was dismissed. The same subscriber may stand more
  // than once; each entry is called once a raise.
  using VideoWatched = engine::Event<bool>;

  // Fields, in order.
  std::shared_ptr<engine::BannerView> bannerView;
  std::shared_ptr<engine::InterstitialAd> interstitial;
  bool isInterstitialFailedToLead = false;
  std::shared_ptr<engine::RewardedInterstitialAd> rewardedInterstitialAd;
  bool isRewardVideoFailedToLeadandDisplay = false;
  std::shared_ptr<engine::RewardedAd> rewardedAd;
  static inline VideoWatched VideoDone;

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void RequestInterstitial();
  void ShowInterstitial();
  bool IsInterstitialIsReady() const;
  void RequestRewardedAd();
  // True when a video is now being shown: none ready, or a show the network refused, is false.
  bool ShowRewardedVideoAd();
  bool IsRewardAdLoaded() const;
  void RequestRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  bool IsRewardedInterstitialIsReady() const;

  // The request of every load, made fresh each time.
  static engine::AdRequest CreateAdRequest();

  // Handlers of the network's events.
  void BannerAdLoaded();
  void BannerAdFailedToLoad(const engine::AdError* error);
  void BannerAdOpened();
  void BannerAdClosed();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const engine::AdError* error);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialFailedToShow(const engine::AdError* error);
  void RewardAdLoaded();
  void RewardAdFailedToLoad(const engine::AdError* error);
  void RewardAdOpened();
  void RewardAdFailedToShow(const engine::AdError* error);
  void RewardUser(const engine::AdReward& reward);
  void RewardAdClosed();
  void rewardedInterstitialAdLoadCallback(std::shared_ptr<engine::RewardedInterstitialAd> ad,
                                          const engine::AdError* error);
  void userEarnedRewardCallback(const engine::AdReward& reward);
  void HandleAdFailedToPresent(const engine::AdError* error);
  void HandleAdDidPresent();
  void HandleAdDidDismiss();
  void HandlePaidEvent(const engine::AdValue& value);

 protected:
  void start() override;

 private:
  engine::AdNetwork* network() const;
  void debug(const std::string& line) const;

  // The video on screen has earned its reward.
  bool rewardEarned_ = false;
};
