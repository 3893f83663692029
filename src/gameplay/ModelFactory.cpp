#include "gameplay/ModelFactory.h"

#include <nlohmann/json.hpp>

#include "coloring/ColorList.h"
#include "gameplay/Pop.h"
#include "gameplay/PopRotate.h"
#include "platform/core/world.h"
#include "platform/render/model_loader.h"
#include "platform/render/resources.h"

engine::Object* InstantiateModel(engine::World& world, int category, int model) {
  engine::Object* root = nullptr;
  if (const auto* source = world.service<ModelSource>(); source && source->build) {
    root = source->build(world, category, model);
  } else if (auto* resources = world.service<engine::Resources>()) {
    root = resources->model(world, "Prefabs/" + std::to_string(category) + "/" + std::to_string(model), nullptr);
  } else {
    world.log().error("model: no resources in this run");
  }
  if (!root) return nullptr;
  root->set_name("Model");
  // Screens that cover the toy (the coin shop) find it by this tag, not through the controller.
  root->set_tag(kPlayedModelTag);

  auto& list = root->add_component<ColorList>();
  if (auto* extras = root->get_component<engine::NodeExtras>()) {
    auto j = nlohmann::json::parse(extras->json, nullptr, false);
    if (j.is_object() && j.contains("colors") && j["colors"].is_array()) {
      for (const auto& c : j["colors"]) {
        if (c.is_array() && c.size() >= 3 && c[0].is_number() && c[1].is_number() && c[2].is_number()) {
          const float a = c.size() >= 4 && c[3].is_number() ? c[3].get<float>() : 1.0f;
          list.colors.emplace_back(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), a);
        }
      }
    }
  }

  const bool turns_over = category >= 4;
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
