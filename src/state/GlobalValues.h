// The one holder of state that the three scenes share: the fixed catalog, the player's place in
// it, the gallery's cell arithmetic, cross-screen flags and counters, the cross-promotion list
// and the ad unit identifiers. Every member belongs to the class and lives for the whole process;
// none is saved. The three accessors at the end read and write the preference store instead.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/Catalog.h"

namespace engine {
class PrefStore;
struct Sprite;
}  // namespace engine

// A picture of the gallery (a model's or a category's).
using Picture = std::shared_ptr<engine::Sprite>;

class GlobalValues {
 public:
  GlobalValues() = delete;

  // Members in declaration order, with their initial values.
  static inline bool isAmazon = false;
  static inline bool isAdsOn = true;
  static inline int adsOffset = 6;
  // Made from the catalog's table (state/Catalog.h).
  static inline const std::string categories[7] = {Catalog::Name(0), Catalog::Name(1), Catalog::Name(2),
                                                   Catalog::Name(3), Catalog::Name(4), Catalog::Name(5),
                                                   Catalog::Name(6)};
  static inline const int totalModels[7] = {Catalog::Models(0), Catalog::Models(1), Catalog::Models(2),
                                            Catalog::Models(3), Catalog::Models(4), Catalog::Models(5),
                                            Catalog::Models(6)};
  static inline int selectedModelsIndex[11] = {};
  static inline int currentCategory = 0;
  static inline int adsCells = 0;
  static inline int totalCells = 0;
  static inline int currentModel = 0;
  static inline bool isScriptPrefabInstantiated = false;
  static inline std::vector<std::vector<Picture>> listofList;
  static inline int totalIcons = 0;
  static inline bool iscategoryScene = true;
  static inline int modelCompleted = 0;
  static inline bool IsColorPanel = false;
  static inline int unlockCoins = 0;
  static inline int linkLimit = 25;
  // Absent until the home screen creates it.
  static inline std::optional<std::vector<std::string>> appUrls;
  static inline bool adsActive = false;
  // Ad unit identifiers of the publisher's account (configuration).
  static inline std::string bannerID1 = "wm-unit/poptoy/banner-1";
  static inline std::string interstitialID = "wm-unit/poptoy/interstitial-1";
  static inline std::string videoID = "wm-unit/poptoy/rewarded-1";
  static inline std::string rewardedInterstitialID = "wm-unit/poptoy/rewarded-interstitial-1";

  static constexpr int kCategoryCount = 7;
  static_assert(Catalog::kCategoryCount == kCategoryCount,
                "the game's arrays hold 7 categories; assets/models.tsv lists another number");

  // Stored-preference accessors.
  static bool IsVibrationOn();
  static void SetIsVibrationOn(bool value);
  static int removeAds();
  static bool isCategoryScene() { return iscategoryScene; }
  static void setIsCategoryScene(bool value) { iscategoryScene = value; }

  // One new, empty picture list per category, appended to listofList.
  static void initializeListOfList();
  // Rows of the gallery list (two cells to a row) for the list that iscategoryScene and
  // currentCategory select; sets adsOffset (only when ads are removed), adsCells, totalCells
  // and totalIcons.
  static int requiredDataBlocks();

  // The store the accessors read; set once by the run's set-up.
  static void UsePrefs(engine::PrefStore* prefs) { prefs_ = prefs; }
  static engine::PrefStore& Prefs();

  // Whether (c, m) names a model of the catalog.
  static bool IsInCatalog(int c, int m) { return c >= 0 && c < kCategoryCount && m >= 0 && m < totalModels[c]; }

  // Back to the values a fresh process starts with (tests run many "processes" in one).
  static void ResetForTests();

 private:
  static inline engine::PrefStore* prefs_ = nullptr;
};
