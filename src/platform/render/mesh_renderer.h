// Renderers: what draws a mesh on an object, with one material per submesh (its material slots).
// MeshRenderer draws the mesh as it is; SkinnedMeshRenderer also blends in blend shape 0 by a
// weight from 0 to 100 (applied on the GPU: position + delta * weight / 100). Both are found
// through their common base Renderer, which holds the slots.
//
//   auto& r = bubble.add_component<engine::SkinnedMeshRenderer>();
//   r.mesh = bubble_mesh;
//   r.materials = {part_material};
//   r.set_blend_shape_weight(0, 100.0f);     // pressed in
//   engine::Renderer* any = base.get_component<engine::Renderer>();
//   any->material(1)->color = picked;
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

class Renderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  // One per submesh; a slot without a material (or past the end) draws with the first one.
  std::vector<std::shared_ptr<Material>> materials;

  Material* material(size_t slot = 0) const { return slot < materials.size() ? materials[slot].get() : nullptr; }
  size_t material_count() const { return materials.size(); }
};

class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {};

class SkinnedMeshRenderer : public Cloneable<SkinnedMeshRenderer, Renderer> {
 public:
  int blend_shape_count() const { return mesh ? mesh->blend_shape_count() : 0; }
  // Index 0 is the only blend shape; other indices read 0 and ignore writes.
  float get_blend_shape_weight(int index) const { return index == 0 ? weight_ : 0.0f; }
  void set_blend_shape_weight(int index, float weight) {
    if (index == 0) weight_ = weight;
  }

 private:
  float weight_ = 0.0f;
};

}  // namespace engine
