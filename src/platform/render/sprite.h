// Sprites: a picture cut from a texture, as UI images and praise pictures hold it. A sprite is
// shared (std::shared_ptr<Sprite>) and never changes once made; an empty pointer is "no picture".
//
//   auto tex = engine::Texture::load(path, &world.log());
//   auto whole = engine::Sprite::from_texture(tex, "Images/0/3");
//   auto part = engine::Sprite::make(tex, {0, 0, 64, 64}, {1, 1}, "corner");
//   image.sprite = resources.sprite("Images/0/3");
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/texture.h"

namespace engine {

struct Sprite {
  std::shared_ptr<Texture> texture;
  // x, y, width, height in texture pixels, from the top-left.
  glm::vec4 rect{0.0f};
  // The point of the rectangle that sits on the object's position, (0, 0) bottom-left to (1, 1) top-right.
  glm::vec2 pivot{0.5f};
  // The resource path or another name that tools report.
  std::string name;

  glm::vec2 size() const { return {rect.z, rect.w}; }

  // The whole texture, pivot at the centre. nullptr for a null texture.
  static std::shared_ptr<Sprite> from_texture(std::shared_ptr<Texture> texture, std::string name = {});
  static std::shared_ptr<Sprite> make(std::shared_ptr<Texture> texture, glm::vec4 rect, glm::vec2 pivot,
                                      std::string name = {});
};

}  // namespace engine
