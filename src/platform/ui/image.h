// UI images: a sprite or a drawn shape in the element's box, tinted, optionally filled only in
// part from the left, optionally outlined and shadowed, so panels and buttons can be drawn
// without bitmap skins. An image with raycast_target takes the pointer.
//
//   auto& bg = panel.add_component<engine::Image>();
//   bg.color = {1.0f, 0.97f, 0.92f, 1.0f};
//   bg.shape = engine::ImageShape::RoundedRect;
//   bg.corner_radius = 48;
//   bg.shadow = {.color = {0, 0, 0, 0.25f}, .offset = {0, -10}, .softness = 24};
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/sprite.h"

namespace engine {

enum class ImageShape {
  None,         // the sprite, or a plain rectangle without one
  RoundedRect,  // corners of corner_radius
  Circle,       // the largest circle centred in the box
  Pill,         // rounded ends of half the box's shorter side
};

struct ImageOutline {
  glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
  float width = 0.0f;  // reference pixels, drawn inside the shape; 0 is none
};

struct ImageShadow {
  glm::vec4 color{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0 is none
  glm::vec2 offset{0.0f, -8.0f};            // reference pixels, +y up
  float softness = 16.0f;                   // blur radius in reference pixels
};

class Image : public Cloneable<Image> {
 public:
  std::shared_ptr<Sprite> sprite;
  // Multiplies the sprite's pixels (or is the fill of a shape without sprite).
  glm::vec4 color{1.0f};
  // The part of the box drawn, from the left edge: 1 draws it all, 0 nothing.
  float fill_amount = 1.0f;
  bool raycast_target = true;
  // Keeps the sprite's aspect inside the box instead of stretching it.
  bool preserve_aspect = false;

  // A shape with a sprite clips the sprite to the shape.
  ImageShape shape = ImageShape::None;
  float corner_radius = 0.0f;
  ImageOutline outline;
  ImageShadow shadow;

  float clamped_fill() const { return fill_amount < 0.0f ? 0.0f : (fill_amount > 1.0f ? 1.0f : fill_amount); }
};

}  // namespace engine
