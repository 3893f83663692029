// The studio's other games that fill the local ad network's ads: the cross-promotion list of
// the assets ("games.tsv": position, name, identifier, tagline), each game once, with the icon
// of its position ("ads/<k>Ad") and its store page.
#pragma once

#include <string_view>
#include <vector>

#include "platform/services/ad_network.h"

namespace engine {
class Log;
class Resources;
}  // namespace engine

// The games of the table text in position order, each identifier once; a malformed row is
// logged and skipped.
std::vector<engine::AdCreative> ParsePromoGames(std::string_view table, const engine::Resources& resources,
                                                engine::Log& log);
// The same from the assets' "games.tsv"; none (logged) when it cannot be read.
std::vector<engine::AdCreative> LoadPromoGames(const engine::Resources& resources, engine::Log& log);
