// Sprites: pictures that UI images show. A sprite is shared metadata of a texture (where it
// comes from and its size in pixels) plus an opaque GPU handle that the renderer fills the
// first time it draws the sprite, so sprites can be made and handed around without GL.
//
//   engine::Sprite icon = engine::load_sprite("/path/to/assets/Images/0/3.png");  // size only
//   engine::Sprite pic = engine::make_sprite_pixels("shot", 64, 64, std::move(rgba));
//   image.sprite = icon;
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct SpriteData {
  // The name tools and the drive interface show: the asset path for a file, a chosen name for
  // a picture made in memory.
  std::string name;
  // The file the pixels come from; empty for a sprite made in memory.
  std::string path;
  glm::ivec2 size{0};
  // RGBA8 rows from the top, for a sprite made in memory; empty for a file sprite.
  std::vector<uint8_t> pixels;
  // Raised whenever the pixels change, so the renderer knows to upload them again.
  uint32_t revision = 0;
  // The renderer's texture, made lazily on first draw and released with the last reference.
  std::shared_ptr<void> gpu;
};

using Sprite = std::shared_ptr<SpriteData>;

// A sprite of an image file. Reads only the file's header for its size; a file that is missing
// or not an image gives nullptr.
Sprite load_sprite(const std::string& path);
// A sprite of RGBA8 pixels, `width` × `height`; pixels of the wrong length give nullptr.
Sprite make_sprite_pixels(std::string name, int width, int height, std::vector<uint8_t> rgba);

}  // namespace engine
