#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/resources.h"
#include "platform/render/sprite.h"
#include "support/no_threads.h"

namespace {

namespace fs = std::filesystem;

class TextureFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("poptoy-texture-" + std::to_string(getpid()));
    fs::create_directories(dir);
    log.set_echo(false);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A 5x3 picture of distinct pixels: odd in both directions, so the mipmaps count edges twice.
  fs::path picture(const std::string& name) {
    auto tex = engine::Texture::create(5, 3);
    for (int y = 0; y < 3; ++y) {
      // The divisors keep each channel within 0 to 1: at the far corner (4, 2) they give 1, 1, 6/6
      // and an alpha of 0.5.
      for (int x = 0; x < 5; ++x) tex->set_pixel(x, y, {x / 4.0f, y / 2.0f, (x + y) / 6.0f, 1.0f - x / 8.0f});
    }
    const fs::path png = dir / name;
    EXPECT_TRUE(tex->write_png(png, &log));
    return png;
  }

  // Frames until the frame loop has decoded all that waits: a frame's slice of background work
  // is timed, so a loaded machine may need more than one for several pictures.
  static void FramesUntilDecoded(engine::World& world) {
    for (int i = 0; i < 120 && engine::BackgroundWork::shared().queued_for_frames() > 0; ++i) {
      world.frame(engine::Time::to_nanos(1.0 / 60));
    }
  }

  fs::path dir;
  engine::Log log;
};

// The 2x2 average (rounded) of level `above` of size w x h, the last odd row and column repeated.
std::vector<uint8_t> halve(const std::vector<uint8_t>& above, int w, int h) {
  const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
  std::vector<uint8_t> out;
  for (int y = 0; y < nh; ++y) {
    for (int x = 0; x < nw; ++x) {
      for (int k = 0; k < 4; ++k) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp matters when a side is 1: from 2x1 to 1x1, dy = 1 would read past the
            // level, so row 0 counts twice.
            const int sx = std::min(2 * x + dx, w - 1), sy = std::min(2 * y + dy, h - 1);
            sum += above[static_cast<size_t>((sy * w + sx) * 4 + k)];
          }
        }
        // Adding 2 before the division rounds to the nearest: a sum of 6 gives 2, not 1.
        out.push_back(static_cast<uint8_t>((sum + 2) / 4));
      }
    }
  }
  return out;
}

TEST_F(TextureFiles, PrefetchGivesThePixelsAndMipmapsOfAPlainDecode) {
  const fs::path png = picture("a.png");
  auto plain = engine::Texture::load(png, &log);
  // Without mipmaps in the prefetch, they must still come out the same once asked for.
  for (bool with_mipmaps : {true, false}) {
    auto fetched = engine::Texture::load(png, &log);
    ASSERT_TRUE(plain && fetched);
    fetched->prefetch(with_mipmaps);
    EXPECT_EQ(fetched->pixels(), plain->pixels());
    const auto& levels = fetched->mipmaps();
    ASSERT_EQ(levels.size(), 2u) << "5x3 halves to 2x1, then 1x1";
    EXPECT_EQ(levels[0], halve(plain->pixels(), 5, 3));
    EXPECT_EQ(levels[1], halve(levels[0], 2, 1));
    EXPECT_EQ(levels, plain->mipmaps());
  }
}

TEST_F(TextureFiles, PaintingAfterAPrefetchMakesNewMipmaps) {
  auto tex = engine::Texture::load(picture("b.png"), &log);
  ASSERT_TRUE(tex);
  tex->prefetch(true);
  // A copy, so the old levels stay comparable after apply.
  const auto before = tex->mipmaps();
  tex->set_pixel(0, 0, {0.0f, 0.0f, 0.0f, 0.0f});
  tex->apply();
  EXPECT_NE(tex->mipmaps()[0], before[0]);
  EXPECT_EQ(tex->mipmaps()[0], halve(tex->pixels(), 5, 3));
}

TEST_F(TextureFiles, AFileGoneBeforeItsPrefetchIsDrawnTransparent) {
  const fs::path png = picture("c.png");
  auto tex = engine::Texture::load(png, &log);
  ASSERT_TRUE(tex);
  // Removed between load and decode: the size must already be known, the pixels not yet.
  fs::remove(png);
  tex->prefetch(true);
  EXPECT_EQ(tex->pixels(), std::vector<uint8_t>(5 * 3 * 4, 0));
  EXPECT_EQ(tex->mipmaps().size(), 2u);
}

// With no threads the frame loop decodes what was prefetched, in the next frame's slice.
TEST_F(TextureFiles, WithoutThreadsAPrefetchIsDecodedByTheNextFrame) {
  NoThreads no_threads;
  const fs::path png = picture("d.png");
  auto plain = engine::Texture::load(png, &log);
  auto fetched = engine::Texture::load(png, &log);
  ASSERT_TRUE(plain && fetched);
  plain->mipmaps();
  fetched->prefetch(true);
  EXPECT_EQ(engine::BackgroundWork::shared().queued_for_frames(), 1u);
  engine::World world;
  world.frame(engine::Time::to_nanos(1.0 / 60));
  EXPECT_EQ(engine::BackgroundWork::shared().queued_for_frames(), 0u);
  fs::remove(png);
  EXPECT_EQ(fetched->pixels(), plain->pixels()) << "decoded in the frame, before the file went";
  EXPECT_EQ(fetched->mipmaps(), plain->mipmaps());
}

// A start holds the decoding of its screen's pictures: what its first frame draws is started by
// the drawing, the rest once that frame is out, and pictures asked for after that at once.
TEST_F(TextureFiles, HeldPicturesDecodeOnlyOnceReleased) {
  NoThreads no_threads;
  picture("shown.png");
  picture("panel.png");
  picture("later.png");
  engine::Resources resources(log, dir);
  auto& work = engine::BackgroundWork::shared();
  resources.hold_prefetch();
  auto shown = resources.sprite("shown");
  auto panel = resources.sprite("panel");
  ASSERT_TRUE(shown && panel);
  EXPECT_EQ(work.queued_for_frames(), 0u);
  shown->texture->prefetch(true);  // as the first frame draws it
  EXPECT_EQ(work.queued_for_frames(), 1u);
  resources.release_prefetch();
  EXPECT_EQ(work.queued_for_frames(), 2u) << "the panel's picture starts; the shown one is not started twice";
  ASSERT_TRUE(resources.sprite("later"));
  EXPECT_EQ(work.queued_for_frames(), 3u);
  engine::World world;
  FramesUntilDecoded(world);
  EXPECT_EQ(work.queued_for_frames(), 0u);
}

// The painter asks every frame for the pictures it draws: one whose pixels went to the GPU and
// were dropped is not decoded again (a copy nobody reads), though a read still gets its pixels.
TEST_F(TextureFiles, APictureOnTheGpuIsNotDecodedAgainByAPrefetch) {
  NoThreads no_threads;
  const fs::path png = picture("e.png");
  auto tex = engine::Texture::load(png, &log);
  ASSERT_TRUE(tex);
  auto& work = engine::BackgroundWork::shared();
  tex->prefetch(true);
  const std::vector<uint8_t> pixels = tex->pixels();
  engine::World world;
  FramesUntilDecoded(world);
  ASSERT_EQ(work.queued_for_frames(), 0u);
  tex->release_pixels();
  tex->prefetch(true);
  EXPECT_EQ(work.queued_for_frames(), 0u);
  EXPECT_EQ(tex->pixels(), pixels);
}

}  // namespace
