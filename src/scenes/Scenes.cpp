#include "scenes/Scenes.h"

#include "platform/core/world.h"

namespace {

// The menu screen. For now a titled object; the full menu arrives with the home screen.
void BuildHome(engine::World& world) {
  engine::Object& title = world.create_object("Title");
  title.set_tag("Title");
}

}  // namespace

void RegisterScenes(engine::World& world) { world.register_scene("Home", BuildHome); }
