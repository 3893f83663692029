// The gallery pictures: framing a toy into the square, recovering transparency from the two
// backgrounds, and a real toy drawn offscreen.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "pictures/toy_picture.h"
#include "platform/backend/sdl/egl_context.h"
#include "platform/core/log.h"
#include "platform/render/model_loader.h"
#include "support/build_paths.h"
#include "support/scratch_dir.h"

namespace {

// Checks the picture maker from plain arithmetic up to real drawing. The framing and transparency
// tests feed hand-made points and pixels to free functions and need no graphics. The painting
// tests share a fixture that makes an EGL context current before the painter starts, and they are
// skipped where no context can be had. Framing is verified by projecting the points again by hand
// and measuring where they land in the square.
TEST(Framing, FillsTheSquareAndKeepsEveryPointInside) {
  const float t = 0.15f, fill = 0.86f;
  struct Case {
    const char* what;
    std::vector<glm::vec3> points;
  };
  const Case cases[] = {
      {"flat wide toy off centre", {{2, 1, 0}, {6, 1, 0}, {2, 3, 0}, {6, 3, 0}, {4, 2, 0.3f}}},
      {"tall toy", {{-0.2f, -2, 0}, {0.2f, -2, 0}, {-0.2f, 2, 0}, {0.2f, 2, 0}}},
      {"deep toy", {{-1, -1, -1}, {1, 1, 1}, {-1, 1, 1}, {1, -1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pictures::Framing f = pictures::frame_points(c.points, t, fill);
    ASSERT_TRUE(f.valid);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : c.points) {
      const float d = f.position.z - p.z;
      // Must hold before the division below; a point level with the camera or behind it has no
      // place in the picture.
      ASSERT_GT(d, 0.0f);
      // At distance d the square reaches d * t to each side, so s runs from -1 to 1 across it.
      // With d = 4 and t = 0.15 the half side is 0.6, and a point 0.3 to the right lands at 0.5.
      const glm::vec2 s((p.x - f.position.x) / (d * t), (p.y - f.position.y) / (d * t));
      lo = glm::min(lo, s);
      hi = glm::max(hi, s);
    }
    EXPECT_GE(lo.x, -fill - 1e-3f);
    EXPECT_GE(lo.y, -fill - 1e-3f);
    EXPECT_LE(hi.x, fill + 1e-3f);
    EXPECT_LE(hi.y, fill + 1e-3f);
    // Centred, and as large as the fill allows along the longer side.
    EXPECT_NEAR(lo.x + hi.x, 0.0f, 0.02f);
    EXPECT_NEAR(lo.y + hi.y, 0.0f, 0.02f);
    // From -fill to fill is 1.72 for a fill of 0.86. Only the longer side has to reach it.
    EXPECT_NEAR(std::max(hi.x - lo.x, hi.y - lo.y), 2 * fill, 0.02f);
  }
  EXPECT_FALSE(pictures::frame_points({}, t, fill).valid);
  const std::vector<glm::vec3> one_point{{1, 2, 3}};
  // A lone point has no extent to scale to the square, so it is refused just like an empty list.
  EXPECT_FALSE(pictures::frame_points(one_point, t, fill).valid);
}

// Over black a pixel shows its colour times its coverage; over white the uncovered share of 255 is
// added. In the half-covered case 228 - 100 = 128 is background, leaving an alpha of about 127,
// and 100 * 255 / 127 gives back about 200. The tolerance of 2 absorbs this rounding.
TEST(Transparency, ComesFromTheDifferenceOfTheTwoBackgrounds) {
  struct Case {
    std::vector<std::uint8_t> black, white, expect;
  };
  const Case cases[] = {
      {{200, 100, 50, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},  // solid
      {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},             // clear
      {{100, 50, 0, 255}, {228, 178, 128, 255}, {200, 100, 0, 128}},    // half covered
      {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},                 // solid black
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> got = pictures::alpha_from_backgrounds(c.black, c.white);
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expect[i], 2) << i;
  }
}

// Drawing needs a GLES 3 context; Mesa's software renderer gives one anywhere.
class Painting : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    display_ = engine::sdl::EglDisplay::open(error);
    if (display_) context_ = display_->make_context(error);
    // A machine without a context skips the test, while a painter that cannot start on a working
    // context fails it.
    if (!context_ || !context_->make_current(error)) GTEST_SKIP() << "no EGL context here: " << error;
    painter_ = std::make_unique<pictures::ToyPainter>(log_, pictures::PictureOptions{.size = 96});
    ASSERT_TRUE(painter_->init(error)) << error;
  }
  // Members are destroyed in reverse order, so the painter goes first, while the log, the context
  // and the display it was set up with still exist. Keep this order.
  std::unique_ptr<engine::sdl::EglDisplay> display_;
  std::unique_ptr<engine::sdl::EglContext> context_;
  engine::Log log_;
  std::unique_ptr<pictures::ToyPainter> painter_;
};

TEST_F(Painting, AGeneratedToyFillsThePictureOverAClearBackground) {
  const std::filesystem::path glb = AssetDir() / "Prefabs/2/2.glb";
  if (!std::filesystem::exists(glb)) GTEST_SKIP() << "the models are not generated in this build";
  icongen::Image picture;
  std::string error;
  ASSERT_TRUE(painter_->paint(glb, 2, picture, error)) << error;
  ASSERT_EQ(picture.width, 96);
  ASSERT_EQ(picture.height, 96);
  // Rows follow each other without padding, four bytes a pixel with alpha last: pixel (48, 48) has
  // its alpha at (48 * 96 + 48) * 4 + 3 = 18627.
  auto alpha = [&](int x, int y) { return picture.rgba[(static_cast<size_t>(y) * 96 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(95, 0), 0);
  EXPECT_EQ(alpha(48, 48), 255);
  // The toy reaches close to the edges of the square on its longer side.
  int left = 96, right = -1, top = 96, bottom = -1;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      // Leaves out faint edge pixels, so the extent measured is that of the nearly solid toy.
      if (alpha(x, y) < 200) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // At least 72 of the 96 pixels. If no pixel passed the threshold, the starting values give -97
  // and the check fails.
  EXPECT_GE(std::max(right - left, bottom - top), 96 * 0.75);
  // Colored from its list, not the untinted default.
  const std::uint8_t* c = &picture.rgba[(static_cast<size_t>(48) * 96 + 48) * 4];
  // A grey or white pixel has nearly equal channels, so a wide spread between them shows that a
  // tint was applied.
  EXPECT_GT(std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}), 40);
}

TEST_F(Painting, AMissingOrBrokenModelIsAnErrorNotACrash) {
  const std::filesystem::path dir = FreshTestDir("gallery");
  // The text opens with the four letters of the real glb signature, so a look at the signature
  // alone would not reject it.
  std::ofstream(dir / "junk.glb") << "glTF but not really";
  for (const auto& glb : {dir / "absent.glb", dir / "junk.glb"}) {
    SCOPED_TRACE(glb.string());
    icongen::Image picture;
    std::string error;
    EXPECT_FALSE(painter_->paint(glb, 0, picture, error));
    // The path leads the message, so a run over many models shows which one failed.
    EXPECT_TRUE(error.starts_with(glb.string() + ": ")) << error;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
