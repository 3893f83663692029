/*
 * Banner, interstitial and rewarded video go through one cycle: create the ad object, subscribe
 * this component's handlers, then load. A rewarded interstitial instead arrives through a load
 * callback and is subscribed to afterwards. A closed interstitial or video is destroyed and its
 * successor requested at once, while a failed load only sets a flag that the next show attempt
 * acts on. Reward results go out through the static VideoDone, and the banner's visibility is
 * written to the current Ads_Script.
 */
#include "ads/GoogleMobileAdsDemoScript.h"

#include <charconv>

#include "ads/Ads_Script.h"
#include "platform/core/world.h"
#include "platform/services/ad_network.h"
#include "state/GlobalValues.h"

namespace {

// An error's text form; an absent error gives nothing.
std::string ErrorText(const engine::AdError* error) { return error ? error->text() : std::string(); }

// A reward amount as the log writes it: 1, 2.5.
std::string AmountText(double amount) {
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // whatever the locale. That is at most 24 characters, so the buffer cannot run out and the error
  // code needs no check.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, amount);
  return std::string(buf, r.ptr);
}

}  // namespace

// The request methods use the result directly, so the world needs its AdNetwork service before
// start() runs.
engine::AdNetwork* GoogleMobileAdsDemoScript::network() const { return world().service<engine::AdNetwork>(); }

void GoogleMobileAdsDemoScript::debug(const std::string& line) const { world().log().debug(line); }

// All four formats build their request here, so an extra added to this list goes out with every
// load.
engine::AdRequest GoogleMobileAdsDemoScript::CreateAdRequest() {
  return engine::AdRequest{.extras = {{"is_designed_for_families", "true"}}};
}

// Only the video is requested here. The facade asks for the banner and the interstitial after
// checking the player's choice, so rewarded videos stay available when ads are removed.
void GoogleMobileAdsDemoScript::start() { RequestRewardedAd(); }

// ---- banner --------------------------------------------------------------------------------

void GoogleMobileAdsDemoScript::RequestBanner() {
  engine::AdNetwork* net = network();
  // An earlier banner view stays as it is.
  bannerView = net->create_banner(GlobalValues::bannerID1, engine::AdSize::Banner, engine::AdPosition::Bottom);
  // Handlers are attached before load(), so that its outcome cannot arrive without a listener.
  bannerView->opening.add<&GoogleMobileAdsDemoScript::BannerAdOpened>(this);
  bannerView->failed_to_load.add<&GoogleMobileAdsDemoScript::BannerAdFailedToLoad>(this);
  bannerView->loaded.add<&GoogleMobileAdsDemoScript::BannerAdLoaded>(this);
  bannerView->closed.add<&GoogleMobileAdsDemoScript::BannerAdClosed>(this);
  bannerView->load(CreateAdRequest());
}

void GoogleMobileAdsDemoScript::ShowBanner() {
  if (bannerView) bannerView->show();
}

void GoogleMobileAdsDemoScript::HideBanner() {
  if (!bannerView) return;
  if (Ads_Script* facade = Ads_Script::current.get()) facade->isBannerVisible = false;
  bannerView->hide();
}

void GoogleMobileAdsDemoScript::BannerAdLoaded() {
  // A banner hidden while it loaded (ads removed meanwhile) stays off screen and takes no room.
  const bool shown = bannerView && !bannerView->hidden();
  if (Ads_Script* facade = Ads_Script::current.get(); facade && shown) facade->isBannerVisible = true;
  debug("BannerdLoaded_1 event received.");
}

void GoogleMobileAdsDemoScript::BannerAdFailedToLoad(const engine::AdError* error) {
  debug("BannerFailedToReceiveAd event received with message: " + ErrorText(error));
}

void GoogleMobileAdsDemoScript::BannerAdOpened() { debug("BannerAdOpened_1 event received"); }

void GoogleMobileAdsDemoScript::BannerAdClosed() { debug("BannerAdClosed_1 event received"); }

// ---- interstitial --------------------------------------------------------------------------

void GoogleMobileAdsDemoScript::RequestInterstitial() {
  engine::AdNetwork* net = network();
  interstitial = net->create_interstitial(GlobalValues::interstitialID);
  interstitial->opening.add<&GoogleMobileAdsDemoScript::HandleInterstitialOpened>(this);
  interstitial->failed_to_load.add<&GoogleMobileAdsDemoScript::HandleInterstitialFailedToLoad>(this);
  interstitial->loaded.add<&GoogleMobileAdsDemoScript::HandleInterstitialLoaded>(this);
  interstitial->closed.add<&GoogleMobileAdsDemoScript::HandleInterstitialClosed>(this);
  interstitial->failed_to_show.add<&GoogleMobileAdsDemoScript::HandleInterstitialFailedToShow>(this);
  interstitial->load(CreateAdRequest());
}

void GoogleMobileAdsDemoScript::ShowInterstitial() {
  if (interstitial && interstitial->is_loaded()) {
    interstitial->show();
  } else {
    debug("Interstitial is not ready yet.");
  }
  // A failed interstitial is replaced only by a show attempt, which therefore shows nothing.
  if (isInterstitialFailedToLead) {
    // The old ad is destroyed first, because RequestInterstitial() overwrites the pointer and the
    // failed ad could no longer be reached from here.
    if (interstitial) interstitial->destroy();
    RequestInterstitial();
    // Clearing the flag after the request relies on load() reporting in a later event step; a
    // failure raised inside the call would be wiped out here.
    isInterstitialFailedToLead = false;
  }
}

bool GoogleMobileAdsDemoScript::IsInterstitialIsReady() const { return interstitial && interstitial->is_loaded(); }

void GoogleMobileAdsDemoScript::HandleInterstitialLoaded() { debug("HandleInterstitialLoaded event received."); }

void GoogleMobileAdsDemoScript::HandleInterstitialFailedToLoad(const engine::AdError* error) {
  // Requesting again from here would loop for as long as loads fail. The flag leaves the retry to
  // ShowInterstitial(), so each show attempt starts at most one.
  isInterstitialFailedToLead = true;
  debug("HandleInterstitialFailedToLoad event received with message: " + ErrorText(error));
}

void GoogleMobileAdsDemoScript::HandleInterstitialOpened() { debug("HandleInterstitialOpened event received"); }

void GoogleMobileAdsDemoScript::HandleInterstitialClosed() {
  debug("HandleInterstitialClosed event received");
  if (interstitial) interstitial->destroy();
  RequestInterstitial();
}

void GoogleMobileAdsDemoScript::HandleInterstitialFailedToShow(const engine::AdError* error) {
  // A failed show spends the interstitial as a close does: the next one starts loading now.
  debug("HandleInterstitialFailedToShow event received with message: " + ErrorText(error));
  // Replaced without the flag, which stands for failed loads: the next ShowInterstitial() finds
  // the new ad already requested.
  if (interstitial) interstitial->destroy();
  RequestInterstitial();
}

// ---- rewarded video ------------------------------------------------------------------------

void GoogleMobileAdsDemoScript::RequestRewardedAd() {
  engine::AdNetwork* net = network();
  rewardedAd = net->create_rewarded(GlobalValues::videoID);
  rewardedAd->loaded.add<&GoogleMobileAdsDemoScript::RewardAdLoaded>(this);
  rewardedAd->failed_to_load.add<&GoogleMobileAdsDemoScript::RewardAdFailedToLoad>(this);
  rewardedAd->opening.add<&GoogleMobileAdsDemoScript::RewardAdOpened>(this);
  rewardedAd->failed_to_show.add<&GoogleMobileAdsDemoScript::RewardAdFailedToShow>(this);
  rewardedAd->earned_reward.add<&GoogleMobileAdsDemoScript::RewardUser>(this);
  rewardedAd->closed.add<&GoogleMobileAdsDemoScript::RewardAdClosed>(this);
  rewardedAd->load(CreateAdRequest());
}

// With no video loaded the answer is false, and a recorded failure also starts a replacement.
// After a failed load, the first call thus returns false and requests a new video, and a later
// call can return true once that one has loaded.
bool GoogleMobileAdsDemoScript::ShowRewardedVideoAd() {
  if (rewardedAd && rewardedAd->is_loaded()) {
    rewardedAd->show();
    // A show the network refuses leaves the video failed, and the caller says so: the
    // failed-to-show event that follows marks it for replacement.
    if (rewardedAd->state() != engine::AdState::Showing) return false;
    // A reward belongs to one showing. The reward event comes in a later event step, so resetting
    // after show() does not erase it.
    rewardEarned_ = false;
    return true;
  }
  if (isRewardVideoFailedToLeadandDisplay) {
    if (rewardedAd) rewardedAd->destroy();
    RequestRewardedAd();
    isRewardVideoFailedToLeadandDisplay = false;
  }
  return false;
}

bool GoogleMobileAdsDemoScript::IsRewardAdLoaded() const { return rewardedAd && rewardedAd->is_loaded(); }

void GoogleMobileAdsDemoScript::RewardAdLoaded() { debug("HandleRewardBasedVideoLoaded event received."); }

void GoogleMobileAdsDemoScript::RewardAdFailedToLoad(const engine::AdError* error) {
  isRewardVideoFailedToLeadandDisplay = true;
  debug("HandleRewardBasedVideoFailedToLoad event received with message: " + ErrorText(error));
}

void GoogleMobileAdsDemoScript::RewardAdOpened() { debug("HandleRewardBasedVideoOpened event received"); }

void GoogleMobileAdsDemoScript::RewardAdFailedToShow(const engine::AdError*) {
  // The refused video stays in place until the next ShowRewardedVideoAd() finds it not loaded and
  // replaces it; an interstitial that fails to show is replaced at once.
  isRewardVideoFailedToLeadandDisplay = true;
  debug("HandleRewardBasedVideoStarted event received");
}

void GoogleMobileAdsDemoScript::RewardUser(const engine::AdReward& reward) {
  // Remembered for RewardAdClosed(): reward then close raises true and nothing more, while a close
  // with no reward raises a single false.
  rewardEarned_ = true;
  if (!VideoDone.empty()) VideoDone.raise(true);
  debug("Rewarded..");
  debug("HandleRewardBasedVideoRewarded event received for " + AmountText(reward.amount) + " " + reward.type);
}

void GoogleMobileAdsDemoScript::RewardAdClosed() {
  // A video closed before its reward tells its caller so: a handler left waiting would be paid
  // by the next video, which another screen may have asked for.
  const bool unrewarded = !rewardEarned_;
  rewardEarned_ = false;
  if (rewardedAd) rewardedAd->destroy();
  RequestRewardedAd();
  debug("HandleRewardBasedVideoClosed event received");
  // Raised last, when rewardedAd already holds the replacement, so a subscriber that asks for a
  // video from its handler does not meet the destroyed one.
  if (unrewarded && !VideoDone.empty()) VideoDone.raise(false);
}

// ---- rewarded interstitial -----------------------------------------------------------------

void GoogleMobileAdsDemoScript::RequestRewardedInterstitialAd() {
  engine::AdNetwork* net = network();
  // The load may finish after this component is gone. The callback therefore holds a Ref, not a
  // bare pointer, and drops the ad when the Ref is empty.
  engine::Ref<GoogleMobileAdsDemoScript> self(this);
  net->load_rewarded_interstitial(GlobalValues::rewardedInterstitialID, CreateAdRequest(),
                                  [self](std::shared_ptr<engine::RewardedInterstitialAd> ad, const engine::AdError* e) {
                                    if (GoogleMobileAdsDemoScript* client = self.get()) {
                                      client->rewardedInterstitialAdLoadCallback(std::move(ad), e);
                                    }
                                  });
}

void GoogleMobileAdsDemoScript::rewardedInterstitialAdLoadCallback(std::shared_ptr<engine::RewardedInterstitialAd> ad,
                                                                   const engine::AdError* error) {
  // The previous ad goes whatever the outcome, so after a failed load
  // IsRewardedInterstitialIsReady() answers false.
  rewardedInterstitialAd.reset();
  if (!ad) {
    debug("Rewarded Interstitial is not loaded due to :: " + ErrorText(error));
    return;
  }
  rewardedInterstitialAd = std::move(ad);
  rewardedInterstitialAd->failed_to_present.add<&GoogleMobileAdsDemoScript::HandleAdFailedToPresent>(this);
  rewardedInterstitialAd->did_present.add<&GoogleMobileAdsDemoScript::HandleAdDidPresent>(this);
  rewardedInterstitialAd->did_dismiss.add<&GoogleMobileAdsDemoScript::HandleAdDidDismiss>(this);
  rewardedInterstitialAd->paid.add<&GoogleMobileAdsDemoScript::HandlePaidEvent>(this);
}

void GoogleMobileAdsDemoScript::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd) {
    debug("Reward based Interstitial ad is not ready yet.");
    return;
  }
  // The reward may also come after this component is gone, so the callback checks a Ref as the
  // load's does.
  engine::Ref<GoogleMobileAdsDemoScript> self(this);
  rewardedInterstitialAd->show([self](const engine::AdReward& reward) {
    if (GoogleMobileAdsDemoScript* client = self.get()) client->userEarnedRewardCallback(reward);
  });
}

// The load callback stores only an ad it was given, so holding one counts as ready; no loaded
// state is asked for, unlike the other formats.
bool GoogleMobileAdsDemoScript::IsRewardedInterstitialIsReady() const { return rewardedInterstitialAd != nullptr; }

void GoogleMobileAdsDemoScript::userEarnedRewardCallback(const engine::AdReward&) {
  if (!VideoDone.empty()) VideoDone.raise(true);
  Ads_Script::Reward_Interstitial_Shown = true;
  debug("Rewarded By InterstitialRewarded");
}

void GoogleMobileAdsDemoScript::HandleAdFailedToPresent(const engine::AdError*) {
  debug("Rewarded interstitial ad has failed to present.");
}

void GoogleMobileAdsDemoScript::HandleAdDidPresent() {
  // Presentation, reward and dismissal all set this static flag and nothing in this class clears
  // it, so it carries over from one showing to the next unless other code resets it.
  Ads_Script::Reward_Interstitial_Shown = true;
  debug("Rewarded interstitial ad has presented.");
}

void GoogleMobileAdsDemoScript::HandleAdDidDismiss() {
  if (!VideoDone.empty()) VideoDone.raise(false);
  Ads_Script::Reward_Interstitial_Shown = true;
  debug("Rewarded interstitial ad has dismissed presentation.");
}

void GoogleMobileAdsDemoScript::HandlePaidEvent(const engine::AdValue&) {
  debug("Rewarded interstitial ad has received a paid event.");
}
