/*
 * Backs the stored-preference accessors with the one store handed to UsePrefs, which must be set
 * before they run, and turns the selected list's length into gallery cells and rows.
 */
#include "state/GlobalValues.h"

#include <cassert>

#include "platform/prefs/pref_store.h"
#include "state/PrefKeys.h"

engine::PrefStore& GlobalValues::Prefs() {
  assert(prefs_ && "the run's set-up gives GlobalValues its preference store first");
  return *prefs_;
}

bool GlobalValues::IsVibrationOn() { return Prefs().get_int(PrefKeys::IsVibrationOn, 0) == 1; }

void GlobalValues::SetIsVibrationOn(bool value) { Prefs().set_int(PrefKeys::IsVibrationOn, value ? 1 : 0); }

int GlobalValues::removeAds() { return Prefs().get_int(PrefKeys::removeAds, 0); }

// Appends without clearing, so a second call leaves 14 lists.
void GlobalValues::initializeListOfList() {
  for (int i = 0; i < kCategoryCount; ++i) listofList.emplace_back();
}

int GlobalValues::requiredDataBlocks() {
  const int n = iscategoryScene ? kCategoryCount : totalModels[currentCategory];
  // An offset above n makes both divisions 0. With n = 7, offset 6 gives 1 ad cell, 8 cells and 4
  // rows; offset 8 gives 0, 7 and 4.
  if (Prefs().get_int(PrefKeys::RemoveAds, 0) == 1) adsOffset = n + 1;
  adsCells = (n + n / adsOffset) / adsOffset;
  totalCells = n + adsCells;
  totalIcons = totalCells;
  return (totalCells + 1) / 2;
}

void GlobalValues::ResetForTests() {
  isAmazon = false;
  isAdsOn = true;
  adsOffset = 6;
  for (int& s : selectedModelsIndex) s = 0;
  currentCategory = 0;
  adsCells = 0;
  totalCells = 0;
  currentModel = 0;
  isScriptPrefabInstantiated = false;
  listofList.clear();
  totalIcons = 0;
  iscategoryScene = true;
  modelCompleted = 0;
  IsColorPanel = false;
  unlockCoins = 0;
  linkLimit = 25;
  appUrls.reset();
  adsActive = false;
}
