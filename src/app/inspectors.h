// What the drive interface tells of an object beyond its transform: text (with its own color,
// font size and outline), sprite, color, alpha,
// interactable, toggle state, blend-shape weight, its audio sources (clip, volume, muted,
// playing), whether its particle effect plays, and where it is on screen: a UI element's box
// as `rect` ([x, y, w, h] in window pixels, from the top-left corner).
#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

namespace engine {
class Drive;
class Object;
class World;
struct ScreenMapping;
}  // namespace engine

// `window` tells the window's canvas mapping at the time of the question.
void AddInspectors(engine::Drive& drive, std::function<engine::ScreenMapping()> window);
// An object's centre in window pixels: UI elements through the canvas mapping, 3D objects
// through the main camera. Nothing for an object that is switched off or behind the camera.
std::optional<glm::vec2> ScreenPosition(const engine::World& world, const engine::ScreenMapping& mapping,
                                        const engine::Object& object);
