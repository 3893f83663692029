// The 2D overlay of a frame: the UI's draw list as indexed quads over the whole window, one draw
// per run of quads that share a texture and a clip. Plain shapes sample a white texture. It also
// paints the backdrop under the 3D view, with the same program, so that a frame of a screen
// builds no shader of its own for it.
//
//   engine::OverlayPass overlay;
//   overlay.init();
//   overlay.build(list, gpu);                                // when the frame is prepared
//   overlay.draw_backdrop(window, view.viewport, view.clear, view.clear_bottom, programs.overlay());
//   ...                                                      // the 3D scene
//   overlay.draw(list, window, programs.overlay(), gpu, stats);
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class DrawList;
class GpuCache;
struct OverlayProgram;
struct RenderStats;

class OverlayPass {
 public:
  OverlayPass() = default;
  ~OverlayPass();
  OverlayPass(const OverlayPass&) = delete;
  OverlayPass& operator=(const OverlayPass&) = delete;

  void init();
  // Fills the vertices of every quad of `list` (with the texture coordinates of `gpu`'s copies).
  void build(const DrawList& list, const GpuCache& gpu);
  // What build() made, the frame's fingerprint reads it.
  const std::vector<float>& vertices() const { return vertices_; }
  // Draws `list` (the one build() saw) blended over the frame of size `window`, from its last
  // covering quad on when it has one.
  void draw(const DrawList& list, glm::ivec2 window, const OverlayProgram& program, GpuCache& gpu,
            RenderStats& stats);
  // The last quad of `list` that paints every pixel of the window opaquely (a flat color of
  // full alpha over the whole window, no shape, no cut, no clip that leaves any out), or -1.
  // Nothing drawn before it shows: not the quads under it, not the 3D view.
  static long covering_quad(const DrawList& list, glm::ivec2 window);
  // Paints `viewport` (x, y from the bottom, width, height) of the frame with a vertical wash
  // from `top` to `bottom`, opaque.
  void draw_backdrop(glm::ivec2 window, glm::ivec4 viewport, glm::vec4 top, glm::vec4 bottom,
                     const OverlayProgram& program);

 private:
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ibo_ = 0;
  unsigned white_texture_ = 0;
  // The backdrop: one quad of its own, and a 2x2 picture of its two colors that the quad
  // stretches so that linear filtering makes the wash.
  unsigned backdrop_vao_ = 0;
  unsigned backdrop_vbo_ = 0;
  unsigned backdrop_texture_ = 0;
  uint32_t backdrop_colors_[2] = {0, 0};
  size_t indices_ = 0;  // in the index buffer, which only grows
  std::vector<float> vertices_;
};

}  // namespace engine
