// The toy's look, the same in the play scene and in the gallery's pictures: its color parts
// painted from its color list, and the lights it is shown under.
//
//   std::vector<glm::vec4> colors;
//   ReadColorList(model, "toy 4/12", world.log(), colors);   // a faulty list says so in the log
//   PaintParts(model, colors, &template_material);
//   AddLights(world);                                        // the play scene's rig
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Log;
class Material;
class Object;
class World;
}  // namespace engine

// The model's color list for painting it (ColorsFromExtras: entry i is part i; an entry that is
// not a color stands there as white). A model without a list, with an entry that is not a color
// or with fewer colors than parts gets one log line naming `name`; its parts without a color
// are painted white.
void ReadColorList(const engine::Object& model, std::string_view name, engine::Log& log,
                   std::vector<glm::vec4>& colors);

// Paints the color parts: part i is the base's slot i, the bubbles of group i and their rings,
// all sharing one material, a copy of `look` (a default material when null) in colors[i], or
// white past the end of the list. The parts' materials, in slot order.
std::vector<std::shared_ptr<engine::Material>> PaintParts(engine::Object& model, std::span<const glm::vec4> colors,
                                                          const engine::Material* look);

// A warm key from the upper left, a cool fill from the right and a soft ambient; the play scene's
// by default.
struct LightRig {
  float key = 1.05f;
  float fill = 0.45f;
  glm::vec3 ambient{0.42f, 0.4f, 0.48f};
};
// The gallery's pictures: key and fill evened a little and the ambient raised a touch, since a
// thumbnail has no room for deep shade.
inline constexpr LightRig kPictureLights{.key = 1.0f, .fill = 0.5f, .ambient = {0.48f, 0.46f, 0.53f}};

// The objects "Key Light", "Fill Light" and "Ambient", at the root of `world`.
void AddLights(engine::World& world, const LightRig& rig = {});
