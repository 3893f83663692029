/*
 * Prepares a loaded model for display: reads its colors, paints its parts and lights the world
 * around it. The color vector that reading fills is what painting takes, and both measure it
 * against the slot count of the root's renderer. A faulty list is logged and painting can still go
 * ahead with what was read.
 */
#include "coloring/ToyLook.h"

#include <string>

#include "coloring/ColorList.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

void ReadColorList(const engine::Object& model, std::string_view name, engine::Log& log,
                   std::vector<glm::vec4>& colors) {
  std::string fault;
  const auto* base = model.get_component<engine::Renderer>();
  // Without a base renderer there are no parts, so a short list is not reported.
  const size_t parts = base ? base->material_count() : 0;
  if (!ColorsFromExtras(model, colors, &fault)) {
    log.error("model: " + std::string(name) + ": " + fault + "; its parts without a color are white");
  } else if (colors.size() < parts) {
    log.error("model: " + std::string(name) + ": the color list has " + std::to_string(colors.size()) + " colors for " +
              std::to_string(parts) + " parts; its parts without a color are white");
  }
}

std::vector<std::shared_ptr<engine::Material>> PaintParts(engine::Object& model, std::span<const glm::vec4> colors,
                                                          const engine::Material* look) {
  std::vector<std::shared_ptr<engine::Material>> parts;
  auto* base = model.get_component<engine::Renderer>();
  if (!base) return parts;
  const size_t k = base->material_count();
  for (size_t i = 0; i < k; ++i) {
    // Each slot gets its own copy, so coloring one part changes neither `look` nor another part.
    auto part = look ? std::make_shared<engine::Material>(*look) : std::make_shared<engine::Material>();
    if (i < colors.size()) part->color = colors[i];
    parts.push_back(std::move(part));
  }
  // Stops at the shorter of groups and slots: with 3 slots and 5 children, children 3 and 4 keep
  // their materials.
  for (size_t g = 0; g < model.child_count() && g < k; ++g) {
    for (const auto& bubble : model.child(g)->children()) {
      // The whole material list is replaced by the part's one shared material, so a later change
      // to it shows on slot, bubbles and rings together.
      if (auto* r = bubble->get_component<engine::SkinnedMeshRenderer>()) r->materials = {parts[g]};
      if (engine::Object* ring = bubble->child(0)) {
        if (auto* r = ring->get_component<engine::MeshRenderer>()) r->materials = {parts[g]};
      }
    }
  }
  // Copies the pointers, not the materials, so the caller can recolor the model through the
  // returned list.
  base->materials = parts;
  return parts;
}

// Creates three new objects on each call, so a second call on the same world adds a second set of
// lights.
void AddLights(engine::World& world, const LightRig& rig) {
  engine::Object& key = world.create_object("Key Light");
  key.set_local_euler({-35.0f, -30.0f, 0.0f});
  key.add_component<engine::Light>(engine::LightKind::Directional, glm::vec3(1.0f, 0.97f, 0.92f), rig.key);
  engine::Object& fill = world.create_object("Fill Light");
  fill.set_local_euler({-10.0f, 45.0f, 0.0f});
  fill.add_component<engine::Light>(engine::LightKind::Directional, glm::vec3(0.85f, 0.9f, 1.0f), rig.fill);
  world.create_object("Ambient").add_component<engine::Light>(engine::LightKind::Ambient, rig.ambient);
}
