// The studio's other games that the gallery's tiles and the coin shop's download offer show: the
// application identifiers in the order of the tile rotation. Position k has the icon "ads/<k>Ad",
// drawn from assets/games.tsv, which lists the same identifiers in the same order. The first game
// stands at positions 0 and 1: tile 0 is never shown, so the first tile on screen shows it.
#pragma once

#include <array>
#include <string_view>

namespace CrossPromotion {

inline constexpr std::array<std::string_view, 25> kStudioApps = {
    "com.wendlemoor.pebblestack",   "com.wendlemoor.pebblestack",   "com.wendlemoor.cloudnap",
    "com.wendlemoor.teacuptumble",  "com.wendlemoor.snailpost",     "com.wendlemoor.lanternloft",
    "com.wendlemoor.hexhoney",      "com.wendlemoor.yarnwhirl",     "com.wendlemoor.kitewhistle",
    "com.wendlemoor.donutdoodle",   "com.wendlemoor.jellybob",      "com.wendlemoor.sockmatch",
    "com.wendlemoor.petalpuff",     "com.wendlemoor.pinewick",      "com.wendlemoor.cometcurl",
    "com.wendlemoor.moonmilk",      "com.wendlemoor.nestwarm",      "com.wendlemoor.twirltop",
    "com.wendlemoor.sugarkeep",     "com.wendlemoor.fishbowlflick", "com.wendlemoor.mushmellow",
    "com.wendlemoor.buttonbramble", "com.wendlemoor.ribbonreel",    "com.wendlemoor.acornamble",
    "com.wendlemoor.puddlehop",
};

// The body of the menu's adsInitlization: appends the identifiers above, in order, to
// GlobalValues::appUrls (the menu puts a new, empty list there first; an absent list is made).
void adsInitlization();

}  // namespace CrossPromotion
