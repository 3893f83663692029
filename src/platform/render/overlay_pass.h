// The 2D overlay of a frame: the UI's draw list as indexed quads over the whole window, one draw
// per run of quads that share a texture and a clip; plain shapes take a program that samples no
// texture once the renderer has it (until then they sample white). What opaque quads hide is
// drawn around them or not at all. It also
// paints the backdrop under the 3D view, with the same program, so that a frame of a screen
// builds no shader of its own for it. Each quad is boiled down to a print and a bounding box, so
// that a frame of flat pictures can be redrawn only where its quads differ from the last frame
// drawn (damage()): the kept frame holds the rest.
//
//   engine::OverlayPass overlay;
//   overlay.init();
//   overlay.build(list, gpu);                                // when the frame is prepared
//   overlay.draw_backdrop(window, view.viewport, view.clear, view.clear_bottom, programs.overlay());
//   ...                                                      // the 3D scene
//   overlay.draw(list, window, programs.overlay(), &programs.overlay_flat(), gpu, stats);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/draw_list.h"

namespace engine {

class GpuCache;
struct CopyProgram;
struct OverlayProgram;
struct RenderStats;

// Rectangles of window pixels that share no pixel and together cover `boxes` (min x, min y,
// max x, max y): boxes that overlap become one; then the two whose joint box adds the fewest
// pixels become one while that adds fewer than `rect_cost` pixels, or while there are more than
// `most`.
std::vector<ClipRect> disjoint_cover(const std::vector<glm::ivec4>& boxes, int64_t rect_cost, size_t most);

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
  // The window pixels (top-left origin) where the quads build() saw differ from those of the
  // last draw(), into `out`: a few rectangles that share no pixel, over the old and the new
  // boxes of every quad that moved, changed, came or went, with the order of the others kept.
  // Empty when nothing differs; false when no frame was drawn before.
  bool damage(std::vector<ClipRect>& out) const;
  // Draws `list` (the one build() saw) blended over the frame of size `window`, its pictures
  // with `program` and its flat colors with `flat` (or, without, with `program` and a white
  // texture: the same pixels); with `only`, nothing outside that rectangle (window pixels,
  // top-left origin) is touched.
  void draw(const DrawList& list, glm::ivec2 window, const OverlayProgram& program, const OverlayProgram* flat,
            GpuCache& gpu, RenderStats& stats, const ClipRect* only = nullptr);
  // The last quad of `list` that paints every pixel of the window opaquely (a flat color of
  // full alpha over the whole window, no shape, no cut, no clip that leaves any out), or -1.
  // Nothing drawn before it shows: not the quads under it, not the 3D view.
  static long covering_quad(const DrawList& list, glm::ivec2 window);
  // Paints `viewport` (x, y from the bottom, width, height) of the frame with a vertical wash
  // from `top` to `bottom`, opaque; with `only`, only inside that rectangle. With `copy` the
  // wash is drawn once into a picture of the window's size that `copy` then copies from (the
  // same pixels, a texel read a pixel instead of a filtered one).
  void draw_backdrop(glm::ivec2 window, glm::ivec4 viewport, glm::vec4 top, glm::vec4 bottom,
                     const OverlayProgram& program, const ClipRect* only = nullptr, const CopyProgram* copy = nullptr);
  // The parts of `area` (window pixels, top-left origin: min x, min y, max x, max y) that no quad
  // after quad `after` (-1: any quad) paints over opaquely, into `out`, disjoint; how many (0
  // when all of it is covered). What a cover hides of a part is cut out when that spares enough
  // pixels to pay for the draws it adds; `area` itself when nothing is.
  int visible_parts(glm::ivec4 area, long after, std::vector<glm::ivec4>& out) const;
  // Whether a quad may be drawn in parts around what covers it (a multisampled frame draws the
  // rows where two parts meet twice on llvmpipe: there only wholly covered quads are left out).
  void allow_parts(bool allow) { parts_allowed_ = allow; }
  // Whether what opaque quads hide is left out (the default), or everything drawn.
  void leave_out_hidden(bool leave_out) { leave_out_hidden_ = leave_out; }
  // Forgets the last draw's quads: the next damage() is the whole frame.
  void forget_drawn() { drawn_valid_ = false; }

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
  // The wash drawn once, for copies: its picture, the frame that draws into it, and the
  // window and viewport it was drawn for (the colors are the backdrop's).
  unsigned wash_texture_ = 0;
  unsigned wash_fbo_ = 0;
  glm::ivec2 wash_size_{0};
  glm::ivec4 wash_viewport_{0};
  bool wash_valid_ = false;
  size_t indices_ = 0;  // in the index buffer, which only grows
  std::vector<float> vertices_;
  // Per quad of the frame built, and of the last one drawn: its print and its box (min x, min
  // y, max x, max y in window pixels).
  std::vector<uint64_t> prints_, drawn_prints_;
  std::vector<glm::vec4> boxes_, drawn_boxes_;
  bool drawn_valid_ = false;
  // Where quads of the frame built paint opaquely (window pixels, top-left origin), each with
  // the index of its quad: what is drawn before them there never shows.
  struct Cover {
    size_t quad;
    glm::ivec4 rect;
  };
  std::vector<Cover> covers_;
  bool parts_allowed_ = true;
  bool leave_out_hidden_ = true;
  // Per quad, while drawing: the parts of it that show (part_count_ of them in part_rects_ from
  // part_first_), and whether that is all of it.
  std::vector<glm::ivec4> part_rects_;
  std::vector<size_t> part_first_;
  std::vector<int> part_count_;
  std::vector<uint8_t> whole_;
  mutable std::vector<glm::ivec4> hits_;  // visible_parts()'s covers over its area
  std::vector<glm::ivec4> scratch_parts_;
};

}  // namespace engine
