// The 2D layer drawn over the 3D view: quads in window pixels (any rotation), each a sprite,
// a flat rectangle or a distance-field shape (rounded box, circle, pill) that stays crisp at any
// scale, with an optional inner outline, a soft edge for shadows and a cut from the left for
// fill amounts; clipped to the current scissor rectangle. The UI painter fills it each frame in
// draw order; the renderer draws it after the 3D pass.
//
//   engine::DrawList list;
//   engine::Quad2D q;
//   q.corners = {bl, br, tr, tl};            // window pixels
//   q.half_size = {120, 40}; q.radius = 40;  // a pill, in its own pixels
//   q.color = {1, 0.8f, 0.3f, 1};
//   list.add(q);
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

struct Quad2D {
  // Window pixels, in the order bottom-left, bottom-right, top-right, top-left of the quad's
  // own space.
  std::array<glm::vec2, 4> corners{};
  // Texture coordinates of the same corners (0..1 from the texture's top-left).
  glm::vec4 uv{0.0f, 1.0f, 1.0f, 0.0f};  // u0, v_bottom, u1, v_top
  const Texture* texture = nullptr;      // nullptr: flat color
  glm::vec4 color{1.0f};
  // The shape, in the quad's own pixels measured from its centre: half_size is the quad's half
  // extent; the shape is a box of shape_half_size with corners of `radius`. radius < 0 is no
  // shape (the whole quad is drawn).
  glm::vec2 half_size{0.0f};
  glm::vec2 shape_half_size{0.0f};
  float radius = -1.0f;
  // Width of the edge fade in own pixels (0: a one-pixel antialiased edge; larger for shadows).
  float softness = 0.0f;
  float outline_width = 0.0f;
  glm::vec4 outline_color{0.0f};
  // Drawn only left of this x in own pixels (from the centre); half_size.x or more draws all.
  float cut_x = 1e9f;
  // Only the alpha of the texture counts (text masks); the color gives the rest.
  bool alpha_mask = false;
  // Drawn for a decoration (see Object::set_decoration).
  bool decoration = false;
};

struct ClipRect {
  glm::ivec2 min{0};
  glm::ivec2 max{0};
  bool enabled = false;
};

class DrawList {
 public:
  void clear() {
    quads_.clear();
    clips_.clear();
    clip_of_.clear();
    clip_stack_.clear();
  }
  void add(const Quad2D& q) {
    quads_.push_back(q);
    clip_of_.push_back(clip_stack_.empty() ? -1 : clip_stack_.back());
  }
  // Clips what follows to a window-pixel rectangle (intersected with the present clip).
  void push_clip(glm::vec2 min, glm::vec2 max) {
    ClipRect c;
    c.min = glm::ivec2(glm::floor(min));
    c.max = glm::ivec2(glm::ceil(max));
    c.enabled = true;
    if (!clip_stack_.empty()) {
      const ClipRect& outer = clips_[static_cast<size_t>(clip_stack_.back())];
      c.min = glm::max(c.min, outer.min);
      c.max = glm::min(c.max, outer.max);
    }
    c.max = glm::max(c.max, c.min);
    clips_.push_back(c);
    clip_stack_.push_back(static_cast<int>(clips_.size()) - 1);
  }
  void pop_clip() {
    if (!clip_stack_.empty()) clip_stack_.pop_back();
  }

  // Marks the quads from `first` on as a decoration's.
  void mark_decoration(size_t first) {
    for (size_t i = first; i < quads_.size(); ++i) quads_[i].decoration = true;
  }

  const std::vector<Quad2D>& quads() const { return quads_; }
  // The clip of quad i, or nullptr when unclipped.
  const ClipRect* clip_of(size_t i) const {
    return clip_of_[i] < 0 ? nullptr : &clips_[static_cast<size_t>(clip_of_[i])];
  }
  bool empty() const { return quads_.empty(); }

 private:
  std::vector<Quad2D> quads_;
  std::vector<ClipRect> clips_;
  std::vector<int> clip_of_;
  std::vector<int> clip_stack_;
};

}  // namespace engine
