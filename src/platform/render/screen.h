// Where things land in the window. The UI canvas is 1080x1920 reference pixels (origin at its
// centre, +y up), scaled uniformly into the window and centred with letterboxing; the 3D view
// fills the same letterboxed rectangle. Window pixels count from the window's top-left, y down.
// Pure arithmetic, so the headless backend and the input module map points the same way.
//
//   engine::ScreenMapping map = engine::ScreenMapping::for_window(540, 960);
//   glm::vec2 px = map.canvas_to_window({0, 860});        // a button near the top
//   glm::vec2 ref = map.window_to_canvas(touch);
//   glm::vec2 vp = map.window_to_viewport(touch);         // for Camera::screen_ray(vp, map.viewport_size())
//   auto centre = map.world_to_window(*engine::Camera::main(world), bubble.position());
#pragma once

#include <algorithm>
#include <optional>

#include <glm/glm.hpp>

#include "platform/render/camera.h"

namespace engine {

struct ScreenMapping {
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  glm::ivec2 window{540, 960};

  static ScreenMapping for_window(int width, int height) {
    ScreenMapping m;
    m.window = glm::ivec2(std::max(width, 1), std::max(height, 1));
    return m;
  }

  // Window pixels per reference pixel.
  float scale() const {
    return std::min(static_cast<float>(window.x) / kReferenceWidth, static_cast<float>(window.y) / kReferenceHeight);
  }
  glm::vec2 viewport_size() const { return glm::vec2(kReferenceWidth, kReferenceHeight) * scale(); }
  // Top-left of the letterboxed rectangle in window pixels.
  glm::vec2 viewport_origin() const { return (glm::vec2(window) - viewport_size()) * 0.5f; }

  glm::vec2 canvas_to_window(glm::vec2 canvas) const {
    const glm::vec2 centre = glm::vec2(window) * 0.5f;
    return {centre.x + canvas.x * scale(), centre.y - canvas.y * scale()};
  }
  glm::vec2 window_to_canvas(glm::vec2 pixel) const {
    const glm::vec2 centre = glm::vec2(window) * 0.5f;
    return {(pixel.x - centre.x) / scale(), (centre.y - pixel.y) / scale()};
  }
  // Window pixels to pixels of the 3D view (from its top-left) and back.
  glm::vec2 window_to_viewport(glm::vec2 pixel) const { return pixel - viewport_origin(); }
  glm::vec2 viewport_to_window(glm::vec2 pixel) const { return pixel + viewport_origin(); }
  bool in_viewport(glm::vec2 pixel) const {
    const glm::vec2 p = window_to_viewport(pixel);
    const glm::vec2 s = viewport_size();
    return p.x >= 0 && p.y >= 0 && p.x < s.x && p.y < s.y;
  }

  // The window pixel of a world point seen by `camera`; nothing when it lies behind the camera.
  std::optional<glm::vec2> world_to_window(const Camera& camera, const glm::vec3& world) const {
    const glm::vec3 s = camera.world_to_screen(world, viewport_size());
    if (s.z <= 0.0f) return std::nullopt;
    return viewport_to_window(glm::vec2(s));
  }
};

}  // namespace engine
