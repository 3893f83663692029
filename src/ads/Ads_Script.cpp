/*
 * Each ad request is passed on to the client in ads, and an empty reference makes it do nothing or
 * answer false. Start publishes this object as current before it reads the stored choice, so
 * callers find it even with ads removed. That choice stops the start-up requests and
 * interstitials, not rewarded videos.
 */
#include "ads/Ads_Script.h"

#include "ads/GoogleMobileAdsDemoScript.h"
#include "platform/prefs/pref_store.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

bool Ads_Script::RemoveAds() { return GlobalValues::Prefs().get_int(PrefKeys::RemoveAds, 0) != 0; }

void Ads_Script::start() {
  current = this;
  if (RemoveAds()) return;
  RequestBanner();
  ShowBanner();
  if (GoogleMobileAdsDemoScript* client = ads.get()) client->RequestInterstitial();
}

void Ads_Script::RequestBanner() {
  if (GoogleMobileAdsDemoScript* client = ads.get()) client->RequestBanner();
}

void Ads_Script::ShowBanner() {
  if (GoogleMobileAdsDemoScript* client = ads.get()) client->ShowBanner();
}

void Ads_Script::HideBanner() {
  if (GoogleMobileAdsDemoScript* client = ads.get()) client->HideBanner();
}

void Ads_Script::ShowInterstitialAd() {
  if (RemoveAds()) return;
  if (GoogleMobileAdsDemoScript* client = ads.get()) client->ShowInterstitial();
}

bool Ads_Script::ShowRewardedVideoAd() {
  GoogleMobileAdsDemoScript* client = ads.get();
  return client && client->ShowRewardedVideoAd();
}
