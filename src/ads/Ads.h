// The scene component that creates the persistent ad object "Ads" once per run, from the
// template in myAds, unless "removeAds" is set; the object then survives every scene load.
#pragma once

#include <string>

#include "platform/core/component.h"

class Ads : public engine::Cloneable<Ads> {
 public:
  // The template of the persistent ad object.
  std::string myAds = "Ads";

 protected:
  void start() override;
};
