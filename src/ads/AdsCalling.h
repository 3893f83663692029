// A base of screen controllers that ask the persistent ad object for an interstitial by a
// message sent by name.
#pragma once

#include "platform/core/component.h"

class AdsCalling : public engine::Component {
 public:
  // Unless "removeAds" is set, sends "Show_Interstitial_Ads" to the object "Ads"; a missing
  // object or receiver is ignored.
  void googleInterstitialAds();
  // The same message with no check.
  void rewardVideoAds();
};
