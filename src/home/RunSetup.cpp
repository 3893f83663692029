#include "home/RunSetup.h"

#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "state/GlobalValues.h"

void SetUpRun(engine::World& world) {
  if (auto* analytics = world.service<engine::Analytics>()) analytics->initialize();
  if (GlobalValues::isScriptPrefabInstantiated) return;
  // Marked at once: a scene may load before their start() makes them persistent themselves.
  world.dont_destroy_on_load(world.instantiate("Music"));
  world.dont_destroy_on_load(world.instantiate("Coin"));
  GlobalValues::initializeListOfList();
  GlobalValues::isScriptPrefabInstantiated = true;
}
