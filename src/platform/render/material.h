// Materials: a color and the parameters of the soft silicone look. Renderers share materials
// (std::shared_ptr<Material>): changing one recolors every renderer slot that holds it; copy it
// to give a part its own.
//
//   auto part = std::make_shared<engine::Material>(*template_material);
//   part->color = {0.95f, 0.45f, 0.6f, 1.0f};
//   renderer.materials[i] = part;
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {

class Material {
 public:
  std::string name;
  // Base color, components 0..1 as authored (sRGB); alpha below 1 draws blended.
  glm::vec4 color{1.0f};
  float roughness = 0.55f;
  float metallic = 0.0f;
  // How far diffuse light wraps past the terminator (0 hard, 1 fully soft).
  float wrap = 0.45f;
  // Strength of the soft highlight; its width follows roughness.
  float specular = 0.35f;
  // Light around the silhouette.
  float rim = 0.30f;
  float rim_power = 2.5f;
  // A warm, saturated tint where light passes just under the surface.
  float subsurface = 0.25f;
  // Draw both faces (back faces lit as seen); otherwise back faces are culled.
  bool double_sided = false;
};

}  // namespace engine
