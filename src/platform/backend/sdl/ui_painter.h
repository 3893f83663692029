// The UI painter: walks every active canvas (in sort order, then root order) and its hierarchy
// depth-first, parents before children, and writes what it sees into the renderer's 2D draw
// list: image shadows, sprites and distance-field shapes with their fill amount and outline,
// then text labels. Canvas-group alphas multiply down the tree; a pressed or disabled control
// tints and scales its subtree; a clipping scroll list clips its rows to its box.
//
//   engine::sdl::UiPainter painter(world.log());
//   painter.paint(world, mapping, list);     // each frame, before the renderer draws `list`
#pragma once

#include <typeindex>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/backend/sdl/text_raster.h"
#include "platform/render/draw_list.h"
#include "platform/render/screen.h"

namespace engine {
class Log;
class Object;
class World;
class Image;
class Text;
class Component;
}  // namespace engine

namespace engine::sdl {

class UiPainter {
 public:
  explicit UiPainter(Log& log) : text_(log) {}

  void paint(World& world, const ScreenMapping& mapping, DrawList& out);
  TextRaster& text() { return text_; }

 private:
  enum class Part : uint8_t { Other, Image, Text, Group, Scroll, Control };
  Part part_of(const Component& c);
  void visit(const Object& object, const glm::mat4& parent, float alpha, const glm::vec4& tint);
  void image(const Object& object, const Image& img, const glm::mat4& m, float alpha, const glm::vec4& tint);
  void text(const Object& object, const Text& label, const glm::mat4& m, float alpha, const glm::vec4& tint);
  Quad2D quad(const glm::mat4& m, glm::vec2 center, glm::vec2 half) const;

  TextRaster text_;
  ScreenMapping mapping_;
  glm::vec2 canvas_size_{0.0f};
  DrawList* out_ = nullptr;
  std::unordered_map<std::type_index, Part> parts_;
  std::vector<const Object*> canvases_;
};

}  // namespace engine::sdl
