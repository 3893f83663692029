// The game's screens and templates, registered with the world by name.
#pragma once

namespace engine {
class World;
}

// Registers "Home", "Gallery" and "Main" and the templates of the persistent objects.
void RegisterScenes(engine::World& world);
