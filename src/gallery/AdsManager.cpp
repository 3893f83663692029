#include "gallery/AdsManager.h"

#include <algorithm>
#include <charconv>

#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/resources.h"
#include "platform/services/links.h"
#include "platform/ui/image.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

int AdsManager::PositionOfTile(int n) const {
  const int k = GlobalValues::Prefs().get_int(PrefKeys::AdsTile(n), n);
  if (k >= 0 && k < GlobalValues::linkLimit) return k;
  world().log().error("gallery: tile " + std::to_string(n) + " holds position " + std::to_string(k) +
                      ", which the list does not have; it shows position " + std::to_string(n));
  // The tile number itself is not checked against the list, so callers still have to bound the
  // result.
  return n;
}

namespace {

// Tiles 0 to the last one of a list of m items, tile 0 counted though it is never shown.
int TilesOf(int m) { return (m + m / GlobalValues::adsOffset + 1) / GlobalValues::adsOffset + 1; }

}  // namespace

void AdsManager::linkTrackInitilization() {
  GlobalValues::adsCells = TilesOf(GlobalValues::totalModels[GlobalValues::currentCategory]);
  // The positions of the tiles of the longest list are marked, not only those of the list the
  // gallery starts on: the player goes on to other lists, and a tile tapped there must not move
  // onto a game that a tile beside it shows.
  int longest = GlobalValues::kCategoryCount;
  for (int m : GlobalValues::totalModels) longest = std::max(longest, m);
  linkTrack.assign(static_cast<size_t>(std::max(GlobalValues::linkLimit, 0)), false);
  for (int a = 0; a < TilesOf(longest); ++a) {
    const int k = PositionOfTile(a);
    if (k >= 0 && k < static_cast<int>(linkTrack.size())) linkTrack[static_cast<size_t>(k)] = true;
  }
}

void AdsManager::adsSelection(engine::Object* current) {
  if (!current) return;
  int n = 0;
  const std::string& name = current->name();
  const auto r = std::from_chars(name.data(), name.data() + name.size(), n);
  if (r.ec != std::errc() || r.ptr != name.data() + name.size()) return;
  const int limit = static_cast<int>(linkTrack.size());
  if (limit == 0) return;
  const int k = PositionOfTile(n);

  // Always the store app's deep link: the tile is an advertisement for the store page.
  const auto& apps = GlobalValues::appUrls;
  if (apps && k < static_cast<int>(apps->size())) {
    world().service<engine::Links>()->open("market://details?id=" + (*apps)[static_cast<size_t>(k)]);
  } else {
    world().log().error("gallery: the cross-promotion list has no position " + std::to_string(k));
  }

  // On to the next position no tile shows; k itself was just freed, so the search ends.
  linkTrack[static_cast<size_t>(k % limit)] = false;
  int next = k % limit;
  do {
    next = (next + 1) % limit;
  } while (linkTrack[static_cast<size_t>(next)]);

  if (engine::Object* icon = current->child(1)) {
    if (auto* image = icon->get_component<engine::Image>()) {
      image->sprite = world().service<engine::Resources>()->sprite("ads/" + std::to_string(next) + "Ad");
    }
  }
  GlobalValues::Prefs().set_int(PrefKeys::AdsTile(n), next);
  linkTrack[static_cast<size_t>(next)] = true;
}
