// What the drive interface tells of an object beyond its transform: text (with its own color,
// font size and outline), sprite, color, alpha,
// interactable, toggle state, blend-shape weight, its audio sources (clip, volume, muted,
// playing), whether its particle effect plays, and where it is on screen: a UI element's box
// as `rect` ([x, y, w, h] in window pixels, from the top-left corner). Whether a tap would press
// the object (`onscreen`) is the drive's, from TapPoint.
#pragma once

#include <functional>
#include <optional>
#include <vector>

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
// A UI element's box in window pixels, as [x, y, w, h] (the box around its corners when it is
// turned); nothing for an object that is off or not a UI element.
std::optional<glm::vec4> WindowRect(const engine::ScreenMapping& mapping, const engine::Object& object);
// The boxes of the list views that clip the object (every scroll list above it that clips),
// innermost first, in window pixels.
std::vector<glm::vec4> ClipRects(const engine::ScreenMapping& mapping, const engine::Object& object);
// The point a tap on the object presses, if a finger could press it there: inside the window
// and inside every list view that clips it.
std::optional<glm::vec2> TapPoint(const engine::World& world, const engine::ScreenMapping& mapping,
                                  const engine::Object& object);
