// The ad facade that the game's screens ask for ads. The persistent ad object carries it; while
// it does not exist (ads removed, or not built into this run) every request does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

class Ads_Script : public engine::Component {
 public:
  static inline engine::Ref<Ads_Script> current;

  // Whether a banner is on screen now.
  bool isBannerVisible = false;

  virtual void ShowInterstitialAd() {}
};
