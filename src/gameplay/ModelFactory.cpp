#include "gameplay/ModelFactory.h"

#include "coloring/ColorList.h"
#include "coloring/ToyLook.h"
#include "gameplay/Pop.h"
#include "gameplay/PopRotate.h"
#include "platform/core/world.h"
#include "platform/render/resources.h"
#include "state/Catalog.h"
#include "state/Tags.h"

engine::Object* InstantiateModel(engine::World& world, int category, int model) {
  const ModelSource& source = *world.service<ModelSource>();
  engine::Object* root = source.build
                             ? source.build(world, category, model)
                             : world.service<engine::Resources>()->model(
                                   world, "Prefabs/" + std::to_string(category) + "/" + std::to_string(model), nullptr);
  if (!root) return nullptr;
  root->set_name("Model");
  // Screens that cover the toy (the coin shop) find it by this tag, not through the controller.
  root->set_tag(kPlayedModelTag);

  // A toy that wears its list says so when the list is faulty; a themed toy keeps its own
  // materials and needs none.
  std::vector<glm::vec4>& colors = root->add_component<ColorList>().colors;
  if (Catalog::KeepsOwnMaterials(category)) {
    ColorsFromExtras(*root, colors);
  } else {
    ReadColorList(*root, "toy " + std::to_string(category) + "/" + std::to_string(model), world.log(), colors);
  }

  const bool turns_over = Catalog::TurnsOver(category);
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
