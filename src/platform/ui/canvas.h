// The UI canvas: a root object with a Canvas component lays its UI out in reference pixels
// (1080×1920, portrait), scaled into the window (ScreenMapping); a taller or wider window shows
// more canvas than that. Every UI element is an object below the canvas root; its local
// position is in reference pixels, +y up, from its anchor: a point of its parent's box, the
// centre unless its UiRect says otherwise. For the children of the canvas root that box is the
// canvas as the window shows it, so an element anchored to an edge or a corner keeps its
// distance to it on every window. The mapping between window pixels and canvas pixels and the
// layout of anchored elements live here, so that the renderer, the input system and the drive
// interface share one.
//
//   auto& canvas = world.create_object("Canvas");
//   canvas.add_component<engine::Canvas>();
//   auto& play = canvas.create_child("Play");
//   play.set_local_position({0, -600, 0});
//   play.add_component<engine::UiRect>(glm::vec2(480, 160));
//   auto& back = canvas.create_child("Back");
//   back.set_local_position({120, -130, 0});                 // from the top-left corner
//   back.add_component<engine::UiRect>(glm::vec2(132, 132)).anchor = engine::kAnchorTopLeft;
//   engine::CanvasMapping map = engine::canvas_mapping({540, 960});
//   glm::vec2 on_screen = map.canvas_to_window(engine::ui_center(play));
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/screen.h"

namespace engine {

class Object;
class World;

inline constexpr glm::vec2 kCanvasReference{ScreenMapping::kReferenceWidth, ScreenMapping::kReferenceHeight};

// Marks a root object as a canvas. Canvases draw in root order, a higher sort order on top;
// the input system hits them in the reverse of that order.
class Canvas : public Cloneable<Canvas> {
 public:
  int sort_order = 0;
};

// The box of a UI element, in reference pixels of its own (unscaled) local space. The pivot is
// the point of the box that sits at the element's position: (0.5, 0.5) is its centre, (0, 0)
// its bottom-left corner.
class UiRect : public Cloneable<UiRect> {
 public:
  UiRect() = default;
  explicit UiRect(glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) : size(size), pivot(pivot) {}
  glm::vec2 size{100.0f, 100.0f};
  glm::vec2 pivot{0.5f, 0.5f};
  // The point of the parent's box that the element's position counts from, (0, 0) its
  // bottom-left corner and (1, 1) its top-right; for a child of a canvas root, the parent's box
  // is the canvas as the window shows it. The centre is the default.
  glm::vec2 anchor{0.5f, 0.5f};

  // The box in the element's local space: min and max corners.
  glm::vec2 local_min() const { return -pivot * size; }
  glm::vec2 local_max() const { return (glm::vec2(1.0f) - pivot) * size; }
  glm::vec2 local_center() const { return (glm::vec2(0.5f) - pivot) * size; }
};

// The anchors of the edges, corners and centre.
inline constexpr glm::vec2 kAnchorCenter{0.5f, 0.5f};
inline constexpr glm::vec2 kAnchorTop{0.5f, 1.0f};
inline constexpr glm::vec2 kAnchorBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kAnchorLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kAnchorRight{1.0f, 0.5f};
inline constexpr glm::vec2 kAnchorTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kAnchorTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kAnchorBottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kAnchorBottomRight{1.0f, 0.0f};

// The canvas as the window shows it, in reference pixels (ScreenMapping::canvas_size): a world
// service, kept by the input system as the window changes. A world without one lays its
// canvases out at the reference size.
struct CanvasView {
  glm::vec2 size = kCanvasReference;
};
glm::vec2 visible_canvas(const World& world);

// Window pixels (origin top-left, +y down) to canvas pixels (origin at the canvas centre, +y
// up) and back: one implementation, ScreenMapping, shared with the renderer and the 3D view.
using CanvasMapping = ScreenMapping;
inline CanvasMapping canvas_mapping(glm::vec2 window_size) {
  return ScreenMapping::for_window(static_cast<int>(window_size.x), static_cast<int>(window_size.y));
}

// The canvas root above `element` (the element itself when it is one), or nullptr.
Object* canvas_root(const Object& element);
// The element's anchor point in its parent's local space: the point of the parent's box its
// position counts from, for a canvas of `canvas_size` (a parent without a box, or an element
// without UiRect, counts from the parent's origin).
glm::vec2 anchor_offset(const Object& element, glm::vec2 canvas_size);
// The element's local matrix from its anchor point: what places it in its parent.
glm::mat4 ui_local_matrix(const Object& element, glm::vec2 canvas_size);
// From the element's local space (reference pixels, +y up) to canvas pixels, for the world's
// visible canvas or a given size. The canvas root's own transform takes no part: the canvas is
// placed by the mapping alone.
glm::mat4 canvas_matrix(const Object& element);
glm::mat4 canvas_matrix(const Object& element, glm::vec2 canvas_size);
// The canvas point of the element's position (its pivot).
glm::vec2 ui_position(const Object& element);
// The world position `element` takes to show at a canvas point: what a move tween heads for to
// bring an element onto another one anchored elsewhere.
glm::vec3 ui_world_position_at(const Object& element, glm::vec2 canvas_px);
// The element's box corners in canvas pixels, in the order bottom-left, bottom-right,
// top-right, top-left. An element without UiRect has an empty box at its position.
std::array<glm::vec2, 4> ui_corners(const Object& element);
// The centre of the element's box in canvas pixels.
glm::vec2 ui_center(const Object& element);
// A canvas point in the element's local space (reference pixels, +y up); false when the
// element's scale collapses it.
bool ui_to_local(const Object& element, glm::vec2 canvas_px, glm::vec2& local);
// Whether a canvas point lies in the element's box, rotation and scale included. A box with
// zero scale contains nothing.
bool ui_contains(const Object& element, glm::vec2 canvas_px);

}  // namespace engine
