#include "ads/AdsCalling.h"

#include "platform/core/world.h"
#include "state/GlobalValues.h"

void AdsCalling::googleInterstitialAds() {
  if (GlobalValues::removeAds() != 0) return;
  // The ad object answers no such message today; whatever happens on the way is left alone.
  if (engine::Object* ads = world().find("Ads")) ads->send_message("Show_Interstitial_Ads");
}

void AdsCalling::rewardVideoAds() {
  if (engine::Object* ads = world().find("Ads")) ads->send_message("Show_Interstitial_Ads");
}
