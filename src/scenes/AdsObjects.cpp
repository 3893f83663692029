#include "scenes/AdsObjects.h"

#include "ads/Ads.h"
#include "ads/Ads_Script.h"
#include "ads/GoogleMobileAdsDemoScript.h"
#include "platform/core/world.h"

namespace {

engine::Object& BuildAds(engine::World& world, engine::Object* parent) {
  engine::Object& root = parent ? parent->create_child("Ads") : world.create_object("Ads");
  // The facade first: it starts first and asks for the banner and the interstitial before the
  // client asks for its rewarded video.
  auto& facade = root.add_component<Ads_Script>();
  facade.ads = &root.add_component<GoogleMobileAdsDemoScript>();
  return root;
}

}  // namespace

void RegisterAdsTemplate(engine::World& world) { world.register_template("Ads", BuildAds); }

void AddAdsObject(engine::World& world) { world.create_object("AdsStarter").add_component<Ads>(); }
