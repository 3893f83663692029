/*
 * Puts a title and a centered picture on one canvas, then hands the picture's Image and two colors
 * to a LearningScript, which lives on a world object of its own, not on the picture it is given.
 */
#include "scenes/LearningScene.h"

#include "coloring/LearningScript.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "scenes/UiKit.h"

void BuildLearning(engine::World& world) {
  engine::Object& canvas = ui::Canvas(world, "Canvas");
  ui::Label(canvas, "Title", "Stripes", {0, 620}, {900, 140}, {.size = 96});
  // Each of the picture's ten pixels is 72 reference pixels wide, drawn sharp.
  engine::Object& picture = ui::Element(canvas, "spriteRenderer", {0, 0}, {720, 720});
  auto& image = picture.add_component<engine::Image>();
  image.raycast_target = false;
  auto& learning = world.create_object("LearningScript").add_component<LearningScript>();
  learning.spriteRenderer = &image;
  learning.colors = {ui::kPink, ui::kMint};
}
