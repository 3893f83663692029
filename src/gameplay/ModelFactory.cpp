/*
 * Builds the model's tree and then adds what play needs. A ModelSource with a build function takes
 * precedence, and the resources are not tried after it even if it returns null. The ColorList has
 * to be on the root by the time this returns, because GameController reads its colors from there.
 */
#include "gameplay/ModelFactory.h"

#include "coloring/ColorList.h"
#include "gameplay/Pop.h"
#include "gameplay/PopRotate.h"
#include "platform/core/world.h"
#include "platform/render/resources.h"
#include "state/Catalog.h"

engine::Object* InstantiateModel(engine::World& world, int category, int model) {
  engine::Object* root = nullptr;
  if (const auto* source = world.service<ModelSource>(); source && source->build) {
    root = source->build(world, category, model);
  } else if (auto* resources = world.service<engine::Resources>()) {
    // Category 2 and model 7 give the path "Prefabs/2/7".
    root = resources->model(world, "Prefabs/" + std::to_string(category) + "/" + std::to_string(model), nullptr);
  } else {
    world.log().error("model: no resources in this run");
  }
  if (!root) return nullptr;
  root->set_name("Model");
  // Screens that cover the toy (the coin shop) find it by this tag, not through the controller.
  root->set_tag(kPlayedModelTag);

  ColorsFromExtras(*root, root->add_component<ColorList>().colors);

  const bool turns_over = Catalog::TurnsOver(category);
  // The bubbles are the children of the root's groups, the same two levels that GameController
  // counts.
  for (const auto& group : root->children()) {
    for (const auto& bubble : group->children()) {
      if (turns_over) {
        bubble->add_component<PopRotate>();
      } else {
        bubble->add_component<Pop>();
      }
    }
  }
  return root;
}
