/*
 * Unit identifiers found in the settings are copied into the shared state before the template is
 * instantiated, so that the new ad object's requests use them; a key that is absent leaves the
 * existing identifier alone. The adsActive flag there makes a later scene's starter return early.
 */
#include "ads/Ads.h"

#include "platform/core/world.h"
#include "platform/services/app_info.h"
#include "state/GlobalValues.h"

namespace {

// The unit identifiers may come from the settings; the shared state keeps them from then on.
void TakeUnitSettings(const engine::Settings& settings) {
  struct Unit {
    const char* key;
    std::string* value;
  };
  const Unit units[] = {{"ads.unit.banner", &GlobalValues::bannerID1},
                        {"ads.unit.interstitial", &GlobalValues::interstitialID},
                        {"ads.unit.rewarded", &GlobalValues::videoID},
                        {"ads.unit.rewarded-interstitial", &GlobalValues::rewardedInterstitialID}};
  for (const Unit& u : units) {
    if (settings.has(u.key)) *u.value = settings.get(u.key);
  }
}

}  // namespace

void Ads::start() {
  if (GlobalValues::removeAds() != 0 || GlobalValues::adsActive) return;
  TakeUnitSettings(*world().service<engine::Settings>());
  engine::Object* ads = world().instantiate(myAds);
  if (!ads) {
    world().log().error("Ads: there is no template \"" + myAds + "\"");
    return;
  }
  ads->set_name("Ads");
  // Set only once the template was found: after a failed start a later one may try again.
  GlobalValues::adsActive = true;
  world().dont_destroy_on_load(ads);
}
