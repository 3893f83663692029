// The settings drop-down of the gallery and play screens' top bars: a gear button that unfolds
// the music, sound and vibration switches as a column of icon toggles below it. Tapping beside
// the open list folds it again.
//
//   BuildSettingsMenu(world, canvas, {270, -130}, engine::kAnchorTopLeft);
#pragma once

#include <glm/glm.hpp>

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the drop-down under `canvas` with its gear at `gear_pos` from the `anchor` point of the
// visible canvas; answers the object that carries the `Main` component.
engine::Object& BuildSettingsMenu(engine::World& world, engine::Object& canvas, glm::vec2 gear_pos, glm::vec2 anchor);
