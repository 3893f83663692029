// The store-link toolbox: links to this game's store page, the studio's other games and its
// social page (an app deep link when the store or social app is installed, else a web page),
// the installed-application check, the rating counters and a screen capture to a file. It makes
// its own persistent object "MostUsedMethod" the first time it is asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class World;
}

class MostUsedMethod : public engine::Component {
 public:
  bool isAmazon = false;
  bool isAdsOn = false;
  std::string playStoreDeveloperName = "Wendlemoor";
  std::string iosMoreAppLink = "https://apps.apple.com/us/developer/wendlemoor/id1580000000";
  std::string iosRateUsLink = "https://apps.apple.com/us/app/poptoy/id1580000001?ls=1&mt=8";
  std::string amazonRateUsLink = "amzn://apps/android?p=";
  std::string amazonRateUsLinkHttp = "http://www.amazon.com/gp/mas/dl/android?p=";
  std::string playRateUsLink = "market://details?id=";
  std::string playRateUsLinkHttp = "https://play.google.com/store/apps/details?id=";
  std::string playMoreAppLink = "market://search?q=pub:";
  std::string playMoreAppLinkHttp = "http://play.google.com/store/search?q=pub:";
  std::string amazonMoreAppLink = "amzn://apps/android?p=x&showAll=1";
  std::string amazonMoreAppLinkHttp = "http://www.amazon.com/gp/mas/dl/android?p=x&showAll=1";
  std::string fb = "fb://page/104857600000000";
  std::string facebook = "https://www.facebook.com/wendlemoor.games";
  std::string screenShotName = "screentoshare.png";
  std::string IosBannerId = "wm-unit/poptoy-ios/banner-1";
  std::string IosInterId = "wm-unit/poptoy-ios/interstitial-1";
  std::string IosVideoId = "wm-unit/poptoy-ios/rewarded-1";
  std::string androidBannerId = "wm-unit/poptoy-android/banner-1";
  std::string androidInterId = "wm-unit/poptoy-android/interstitial-1";
  std::string androidVideoId = "wm-unit/poptoy-android/rewarded-1";

  struct DataReturned {
    int count = 0;
    std::vector<std::string> Packages;
  };

  static inline engine::Ref<MostUsedMethod> current;
  static inline bool isTakenAlread = false;

  // The instance, made on first use in `world`.
  static MostUsedMethod& Instance(engine::World& world);

  std::string getRateUsLink();
  std::string getMoreAppLink();
  std::string getlikeUsLink();
  std::string getshareUsLink();
  bool checkPackageAppIsPresent(std::string_view package);
  bool isRequiredAppDownloaded(std::string_view packageName) { return checkPackageAppIsPresent(packageName); }
  void shareMethod(std::string_view url, std::string_view message, bool takeScreenShot);
  void TakeScreenShotandSave();
  static bool shouldShowRemoveAdsButton();
  int gamePlayedCount() const;
  void setGamePlayedCount(int value);
  bool isRated() const;
  void setIsRated(bool value);
  bool ShouldShowRate() const;
  static bool shouldShowLeaderboard() { return false; }
  void YesRateUs();

 protected:
  void start() override;

 private:
  std::string identifier() const;
};
