// The scene "Learning": a 10 x 10 picture of stripes, sharp, whose stripes swap at 3 s.
#include <gtest/gtest.h>

#include "coloring/LearningScript.h"
#include "platform/core/world.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "scenes/Scenes.h"

namespace {

// Runs the scene in a bare world at 60 frames a second and reads the texture back pixel by pixel,
// before and after the swap.
TEST(LearningScript, DrawsStripesAndSwapsThemThreeSecondsAfterItStarts) {
  engine::World world;
  world.log().set_echo(false);
  RegisterScenes(world);
  world.load_scene_now("Learning");
  auto step = [&](double seconds) {
    // Adding 0.5 rounds to the nearest frame, so 2.9 s gives 174 frames even if the product falls
    // just under it.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.frame(engine::Time::to_nanos(1.0 / 60));
  };
  // The first frame lets the script start and make its texture.
  step(1.0 / 60);
  auto* script = world.find("LearningScript")->get_component<LearningScript>();
  const auto& tex = script->texture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 10);
  EXPECT_EQ(tex->height(), 10);
  EXPECT_EQ(tex->filter(), engine::TextureFilter::Point);
  auto* image = world.find("spriteRenderer")->get_component<engine::Image>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->texture, tex);
  EXPECT_EQ(image->sprite->pivot, glm::vec2(0.5f));
  EXPECT_EQ(image->sprite->size(), glm::vec2(10.0f));

  auto stripes_start_with = [&](int first) {
    for (int x = 0; x < 10; ++x) {
      for (int y = 0; y < 10; ++y) {
        // The color depends on x alone, so the stripes are columns; with first = 1, column 0 takes
        // colors[1].
        const glm::vec4 want = script->colors[static_cast<size_t>((x + first) % 2)];
        if (glm::length(tex->get_pixel(x, y) - want) > 0.01f) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(stripes_start_with(0));
  // With the first frame this reaches about 2.92 s; the next 0.2 s ends near 3.12 s, past the
  // swap.
  step(2.9);
  EXPECT_TRUE(stripes_start_with(0)) << "not yet";
  step(0.2);
  EXPECT_TRUE(stripes_start_with(1)) << "swapped at 3 s";
}

}  // namespace
