// The menu scene "Home", where the game starts.
#pragma once

namespace engine {
class World;
}

void BuildHome(engine::World& world);
