#include "home/RunSetup.h"

#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "state/GlobalValues.h"

void SetUpRun(engine::World& world, std::string_view musicPrefab, std::string_view CoinPrefab) {
  world.service<engine::Analytics>()->initialize();
  if (GlobalValues::isScriptPrefabInstantiated) return;
  // Marked at once: a scene may load before their start() makes them persistent themselves.
  engine::Object* music = world.instantiate(musicPrefab);
  if (music) music->set_name("Music");
  world.dont_destroy_on_load(music);
  GlobalValues::initializeListOfList();
  GlobalValues::isScriptPrefabInstantiated = true;
  world.dont_destroy_on_load(world.instantiate(CoinPrefab));
}
