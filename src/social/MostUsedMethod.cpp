/*
 * Builds links by joining a prefix to the application identifier, where the prefix depends on the
 * Amazon flag and, for most links, on which apps the device reports as installed. The link
 * builders read the component's own isAmazon, which start copies once from GlobalValues, so a
 * later change there does not reach them. The rating methods keep their state in the preference
 * store instead, so it does not depend on this object.
 */
#include "social/MostUsedMethod.h"

#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/app_info.h"
#include "platform/services/links.h"
#include "platform/services/screen_capture.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

MostUsedMethod& MostUsedMethod::Instance(engine::World& world) {
  // A reference that no longer yields a component leads to a new object, which replaces it in
  // current.
  if (MostUsedMethod* existing = current.get()) return *existing;
  engine::Object& o = world.create_object("MostUsedMethod");
  MostUsedMethod& m = o.add_component<MostUsedMethod>();
  current = &m;
  world.dont_destroy_on_load(&o);
  return m;
}

void MostUsedMethod::start() {
  isAmazon = GlobalValues::isAmazon;
  isAdsOn = GlobalValues::isAdsOn;
}

std::string MostUsedMethod::identifier() const { return world().service<engine::AppInfo>()->identifier; }

std::string MostUsedMethod::getRateUsLink() {
  std::string base;
  if (isAmazon) {
    base = checkPackageAppIsPresent("com.amazon.venezia") ? amazonRateUsLink : amazonRateUsLinkHttp;
  } else if (checkPackageAppIsPresent("com.android.vending") || checkPackageAppIsPresent("com.google.market")) {
    base = playRateUsLink;
  } else {
    base = playRateUsLinkHttp;
  }
  return base + identifier();
}

std::string MostUsedMethod::getMoreAppLink() {
  if (isAmazon) {
    std::string link = checkPackageAppIsPresent("com.amazon.venezia") ? amazonMoreAppLink : amazonMoreAppLinkHttp;
    const std::string id = identifier();
    // The search resumes after the inserted identifier, so an x inside it is not replaced in turn:
    // with a.fox, p=x&showAll=1 becomes p=a.fox&showAll=1 and the loop ends.
    for (size_t at = link.find('x'); at != std::string::npos; at = link.find('x', at + id.size())) {
      link.replace(at, 1, id);
    }
    return link;
  }
  const bool store = checkPackageAppIsPresent("com.android.vending") || checkPackageAppIsPresent("com.google.market");
  return (store ? playMoreAppLink : playMoreAppLinkHttp) + playStoreDeveloperName;
}

std::string MostUsedMethod::getlikeUsLink() { return checkPackageAppIsPresent("com.facebook.katana") ? fb : facebook; }

// Takes the web form without checking for a store app, so the link also opens on a device that has
// none.
std::string MostUsedMethod::getshareUsLink() {
  return (isAmazon ? amazonRateUsLinkHttp : playRateUsLinkHttp) + identifier();
}

bool MostUsedMethod::checkPackageAppIsPresent(std::string_view package) {
  // Asked anew at every call: the device's list may change while the game runs.
  const engine::DeviceProfile* device = world().service<engine::DeviceProfile>();
  // An unreadable list counts as not installed, which sends the link builders to their web forms.
  if (!device->readable()) {
    world().log().error("Exception catch");
    return false;
  }
  for (const auto& name : device->installed()) {
    if (name == package) return true;
  }
  return false;
}

void MostUsedMethod::shareMethod(std::string_view, std::string_view, bool) { world().log().debug("OnShareCalled"); }

void MostUsedMethod::TakeScreenShotandSave() {
  world().service<engine::ScreenCapture>()->capture_to_data_folder(screenShotName);
  isTakenAlread = true;
}

bool MostUsedMethod::shouldShowRemoveAdsButton() { return GlobalValues::isAmazon && GlobalValues::isAdsOn; }

int MostUsedMethod::gamePlayedCount() const { return GlobalValues::Prefs().get_int(PrefKeys::gpcount, 0); }

void MostUsedMethod::setGamePlayedCount(int value) { GlobalValues::Prefs().set_int(PrefKeys::gpcount, value); }

bool MostUsedMethod::isRated() const { return GlobalValues::Prefs().get_int(PrefKeys::israted1, 0) != 0; }

void MostUsedMethod::setIsRated(bool value) { GlobalValues::Prefs().set_int(PrefKeys::israted1, value ? 1 : 0); }

bool MostUsedMethod::ShouldShowRate() const {
  // Five games played give false; from six on, the answer is true until the rated flag is stored.
  if (gamePlayedCount() < 6) return false;
  return !isRated();
}

void MostUsedMethod::YesRateUs() {
  // Stored before the page opens, so ShouldShowRate stays false even if the player leaves without
  // rating.
  setIsRated(true);
  world().service<engine::Links>()->open(getRateUsLink());
}
