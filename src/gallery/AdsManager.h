// The gallery's cross-promotion tiles: which positions of the studio's app list the tiles show
// now, and the tap on a tile, which opens that game's store page and moves the tile on to the
// next position no other tile shows.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace engine {
class Object;
}

class AdsManager : public engine::Component {
 public:
  // Per position of the app list (GlobalValues::linkLimit of them): a tile shows it now.
  std::vector<bool> linkTrack;

  void linkTrackInitilization();
  // `current` is the tapped tile: named with its tile number, its child 1 the icon.
  void adsSelection(engine::Object* current);

  // The position tile n shows: the stored "Ads" + n, n itself when absent. A stored position
  // outside the list is bad data: the tile falls back to n.
  int PositionOfTile(int n) const;

 protected:
  void start() override { linkTrackInitilization(); }
};
