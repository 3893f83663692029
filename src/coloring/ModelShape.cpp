/*
 * Compares a loaded model with the structure the play scene needs and collects one message per
 * fault; an empty list means none was found. The checks go from the root inward: base mesh and
 * materials, color list, group count, then each bubble with its press shape, collider and ring.
 * The slot count read from the base feeds the color and group checks, and a fault does not end the
 * pass.
 */
#include "coloring/ModelShape.h"

#include "coloring/ColorList.h"
#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

bool HasOwnMaterials(const engine::Renderer& renderer) {
  for (const auto& m : renderer.materials) {
    // Empty slots are skipped. The comparison is by pointer: two slots sharing one "Default" give
    // false, but a second, separate material of that name counts as the file's own.
    if (m && (m->name != "Default" || m != renderer.materials[0])) return true;
  }
  return false;
}

std::vector<std::string> CheckModelShape(const engine::Object& root) {
  std::vector<std::string> faults;
  const auto* base = root.get_component<engine::MeshRenderer>();
  // Stays 0 without a base mesh, which silences the two slot comparisons below, so that one fault
  // is not reported again as others.
  size_t slots = 0;
  if (!base || !base->mesh) {
    faults.push_back("the root \"" + root.name() + "\" has no base mesh");
  } else {
    slots = base->material_count();
    if (slots == 0 || !HasOwnMaterials(*base)) faults.push_back("the base has no materials");
  }
  std::vector<glm::vec4> colors;
  std::string why;
  if (!ColorsFromExtras(root, colors, &why)) {
    faults.push_back(why);
  } else if (colors.size() < slots) {
    faults.push_back("the color list has " + std::to_string(colors.size()) + " colors for " + std::to_string(slots) +
                     " material slots");
  }
  if (root.child_count() == 0) faults.push_back("the root has no bubble groups");
  if (slots > 0 && root.child_count() > slots) {
    faults.push_back("the root has " + std::to_string(root.child_count()) + " bubble groups for " +
                     std::to_string(slots) + " material slots");
  }
  size_t bubbles = 0;
  for (const auto& group : root.children()) {
    if (group->get_component<engine::Renderer>()) {
      faults.push_back("group \"" + group->path() + "\" has a renderer of its own; it should hold bubbles only");
    }
    for (const auto& b : group->children()) {
      ++bubbles;
      const std::string name = "bubble \"" + b->path() + "\"";
      const auto* r = b->get_component<engine::SkinnedMeshRenderer>();
      if (!r || !r->mesh || !r->mesh->has_blend_shape()) {
        faults.push_back(name + " has no mesh with a press blend shape");
      }
      if (!b->get_component<engine::SphereCollider>() && !b->get_component<engine::BoxCollider>()) {
        faults.push_back(name + " has no touch collider");
      }
      const engine::Object* ring = b->child(0);
      const auto* ring_r = ring ? ring->get_component<engine::MeshRenderer>() : nullptr;
      if (!ring_r || !ring_r->mesh) faults.push_back(name + " has no ring as its first child");
    }
  }
  // A root without groups was reported above; this speaks only when groups exist and all are
  // empty.
  if (root.child_count() > 0 && bubbles == 0) faults.push_back("the model has no bubbles");
  return faults;
}
