/*
 * Draws a small striped texture once at start, hands it to the image as a sprite, and redraws the
 * same texture with the colors exchanged after a delay.
 */
#include "coloring/LearningScript.h"

#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"

namespace {

constexpr int kSize = 10;

}  // namespace

void LearningScript::start() {
  if (colors.size() < 2) {
    world().log().error("LearningScript: needs two colors, has " + std::to_string(colors.size()));
    return;
  }
  tex = engine::Texture::create(kSize, kSize, engine::TextureFilter::Point);
  for (int x = 0; x < kSize; ++x) {
    // Only the column decides the color: even x takes the first, odd x the second.
    for (int y = 0; y < kSize; ++y) tex->set_pixel(x, y, x % 2 == 0 ? colors[0] : colors[1]);
  }
  tex->apply();
  if (engine::Image* image = spriteRenderer.get()) {
    image->sprite = engine::Sprite::make(tex, {0.0f, 0.0f, kSize, kSize}, {0.5f, 0.5f}, "Learning");
  }
  invoke(&LearningScript::reCalculations, 3.0);
}

void LearningScript::reCalculations() {
  // The texture is still null when start gave up, and the public color list may have shrunk since
  // then.
  if (!tex || colors.size() < 2) return;
  const int width = tex->width();
  const int height = tex->height();
  const int count = width * height;
  for (int i = 0; i < count; ++i) {
    const int x = i % width;
    const int y = i / height;
    tex->set_pixel(x, y, x % 2 == 1 ? colors[0] : colors[1]);
  }
  tex->apply();
}
