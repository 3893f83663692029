#include "scenes/Scenes.h"

#include "platform/core/world.h"
#include "scenes/MainScene.h"
#include "scenes/Templates.h"
#include "scenes/UiKit.h"

namespace {

// The menu screen. For now a titled canvas; the full menu arrives with the home screen.
void BuildHome(engine::World& world) {
  engine::Object& canvas = ui::Canvas(world, "Canvas");
  ui::Label(canvas, "Title", "Poptoy", 140, {0, 400}, {900, 200});
}

}  // namespace

void RegisterScenes(engine::World& world) {
  RegisterTemplates(world);
  world.register_scene("Home", BuildHome);
  world.register_scene("Main", BuildMain);
}
