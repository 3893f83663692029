// The templates of the persistent objects: the audio object "Music" and the coin wallet "Coin".
#pragma once

namespace engine {
class World;
}

void RegisterTemplates(engine::World& world);
