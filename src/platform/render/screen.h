// Where things land in the window. The UI canvas is laid out in 1080x1920 reference pixels
// (origin at its centre, +y up) and scaled uniformly into the window, centred, as large as it
// fits. A window taller than 9:16 (a phone up to 21:9) or wider (a tablet up to 4:3) shows more
// canvas above and below, or at the sides, than the reference: the visible canvas, where
// anchored UI finds its edges, and the 3D view cover it all. Only beyond those shapes (a
// landscape desktop window) are there bars. The 3D camera keeps the reference rectangle as its
// frame (viewport_size), so that the toy is as large as at 9:16 and the view only adds room
// around it. Window pixels count from the window's top-left, y down. Pure arithmetic, so the
// headless backend and the input module map points the same way.
//
//   engine::ScreenMapping map = engine::ScreenMapping::for_window(540, 960);
//   glm::vec2 px = map.canvas_to_window({0, 860});        // a button near the top
//   glm::vec2 ref = map.window_to_canvas(touch);
//   glm::vec2 seen = map.canvas_size();                   // 1080x2340 on a 19.5:9 phone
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
  // The most canvas a window shows: 21:9 tall, 4:3 wide.
  static constexpr float kMostHeight = kReferenceWidth * 21.0f / 9.0f;
  static constexpr float kMostWidth = kReferenceHeight * 3.0f / 4.0f;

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
  // The canvas the window shows, in reference pixels: the reference or more (see above).
  // Less than a window pixel more than the reference (a window a pixel off 9:16) shows the
  // reference, with the sliver left as it is.
  glm::vec2 canvas_size() const {
    const float s = scale();
    const glm::vec2 w(window);
    const glm::vec2 extra = w - glm::vec2(kReferenceWidth, kReferenceHeight) * s;
    return {extra.x < 1.0f ? kReferenceWidth : std::min(w.x / s, kMostWidth),
            extra.y < 1.0f ? kReferenceHeight : std::min(w.y / s, kMostHeight)};
  }
  // The part of the window the canvas and the 3D view cover, in window pixels: its size and
  // its top-left. The whole window, unless it is of a shape beyond the canvas's reach.
  glm::vec2 view_size() const { return canvas_size() * scale(); }
  glm::vec2 view_origin() const { return (glm::vec2(window) - view_size()) * 0.5f; }
  // The reference rectangle (1080x1920 reference pixels) in window pixels: the 3D camera's
  // frame. Its size and its top-left; the view around it has the same centre.
  glm::vec2 viewport_size() const { return glm::vec2(kReferenceWidth, kReferenceHeight) * scale(); }
  glm::vec2 viewport_origin() const { return (glm::vec2(window) - viewport_size()) * 0.5f; }

  glm::vec2 canvas_to_window(glm::vec2 canvas) const {
    const glm::vec2 centre = glm::vec2(window) * 0.5f;
    return {centre.x + canvas.x * scale(), centre.y - canvas.y * scale()};
  }
  glm::vec2 window_to_canvas(glm::vec2 pixel) const {
    const glm::vec2 centre = glm::vec2(window) * 0.5f;
    return {(pixel.x - centre.x) / scale(), (centre.y - pixel.y) / scale()};
  }
  // Window pixels to pixels of the camera's frame (from its top-left) and back; points of the
  // view outside the frame fall outside 0..viewport_size(), and the camera's rays and
  // projections reach them all the same.
  glm::vec2 window_to_viewport(glm::vec2 pixel) const { return pixel - viewport_origin(); }
  glm::vec2 viewport_to_window(glm::vec2 pixel) const { return pixel + viewport_origin(); }
  // Whether a window pixel lies in the view (not on a bar).
  bool in_viewport(glm::vec2 pixel) const {
    const glm::vec2 p = pixel - view_origin();
    const glm::vec2 s = view_size();
    return p.x >= 0 && p.y >= 0 && p.x < s.x && p.y < s.y;
  }
  // The projection that draws the camera's frame (projected at its aspect) into the whole view:
  // the frame keeps its pixels and the view shows more around it.
  glm::mat4 view_projection(const glm::mat4& frame_projection) const {
    const glm::vec2 shrink = viewport_size() / view_size();
    glm::mat4 s(1.0f);
    s[0][0] = shrink.x;
    s[1][1] = shrink.y;
    return s * frame_projection;
  }

  // The window pixel of a world point seen by `camera`; nothing when it lies behind the camera.
  std::optional<glm::vec2> world_to_window(const Camera& camera, const glm::vec3& world) const {
    const glm::vec3 s = camera.world_to_screen(world, viewport_size());
    if (s.z <= 0.0f) return std::nullopt;
    return viewport_to_window(glm::vec2(s));
  }
};

}  // namespace engine
