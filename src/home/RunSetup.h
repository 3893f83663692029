// The one-time set-up of a run, shared by the home screen's first start and the direct start of
// the play scene: analytics start, and on the first call the persistent audio object, the coin
// wallet (from the templates named) and the per-category picture lists.
#pragma once

#include <string_view>

namespace engine {
class World;
}

void SetUpRun(engine::World& world, std::string_view musicPrefab = "Music", std::string_view CoinPrefab = "Coin");
