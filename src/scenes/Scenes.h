// The game's screens and templates, registered with the world by name. The scene table is the
// one list of scenes: the world's registry and the command line's --scene both read it.
#pragma once

#include <span>
#include <string>

namespace engine {
class World;
}

struct SceneEntry {
  const char* name;
  void (*build)(engine::World& world);
};

// Every scene of the game, the one that starts it first.
std::span<const SceneEntry> SceneTable();
// The scene names joined for a message: "Home, Gallery or Main".
std::string SceneNameList();
bool IsSceneName(const std::string& name);

// Registers every scene of the table and the templates of the persistent objects.
void RegisterScenes(engine::World& world);

// The notice that progress cannot be saved, on its own canvas over every screen, kept across
// scene loads; it shows itself when the store says so.
void AddSaveNotice(engine::World& world);
