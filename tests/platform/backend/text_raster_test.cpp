// The text raster's CPU side, as the picture generator uses it: coverage masks, the outline
// grown around the glyphs, and the size at which a line fits a width.
#include "platform/backend/sdl/text_raster.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "game_fonts.h"
#include "platform/core/log.h"

namespace {

using engine::sdl::TextKey;
using engine::sdl::TextRaster;

struct TextRasterTest : ::testing::Test {
  TextRasterTest() {
    log.set_echo(false);
    raster.set_faces(GameFonts());
  }
  engine::Log log;
  TextRaster raster{log};
};

int ink(const std::vector<uint8_t>& mask) {
  return static_cast<int>(std::count_if(mask.begin(), mask.end(), [](uint8_t a) { return a > 127; }));
}

TEST_F(TextRasterTest, MaskHasTheTexturesLayoutAndTheOutlineGrowsTheGlyphs) {
  const auto plain = raster.rasterize({.text = "Pop ★", .pixel_size = 40});
  const auto outlined = raster.rasterize({.text = "Pop ★", .pixel_size = 40, .outline = 4});
  ASSERT_TRUE(plain && outlined);
  EXPECT_TRUE(plain->outline.empty());
  EXPECT_EQ(plain->grown(), plain->fill);
  EXPECT_EQ(outlined->padding, 4);
  EXPECT_EQ(outlined->size, plain->size + glm::ivec2(8));
  const engine::sdl::TextImage* image = raster.get({.text = "Pop ★", .pixel_size = 40, .outline = 4});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size, outlined->size);

  // The stroke alone is hollow where the glyphs are thick; grown, it covers every inked pixel
  // of the fill and more around it.
  const std::vector<uint8_t> grown = outlined->grown();
  for (size_t i = 0; i < grown.size(); ++i) ASSERT_GE(grown[i], outlined->fill[i]) << i;
  EXPECT_GT(ink(grown), ink(outlined->outline));
  EXPECT_GT(ink(grown), ink(outlined->fill) * 3 / 2);
  // The symbol comes from the fallback face: the ink reaches past the word.
  EXPECT_GT(ink(plain->fill), ink(raster.rasterize({.text = "Pop", .pixel_size = 40})->fill));
}

TEST_F(TextRasterTest, FitFindsTheLargestSizeThatFits) {
  const std::string word = "Wonderful";
  struct Case {
    int wanted, max_width;
  };
  for (const Case c : {Case{48, 100}, Case{48, 180}, Case{120, 300}, Case{30, 2000}}) {
    const int size = raster.fit({.text = word, .pixel_size = c.wanted}, c.max_width);
    SCOPED_TRACE(std::to_string(c.wanted) + " in " + std::to_string(c.max_width) + " -> " + std::to_string(size));
    ASSERT_LE(size, c.wanted);
    EXPECT_LE(raster.width({.text = word, .pixel_size = size}), c.max_width);
    if (size < c.wanted) {
      EXPECT_GT(raster.width({.text = word, .pixel_size = size + 1}), c.max_width);
    }
  }
  // Nothing fits a single pixel: the smallest size allowed comes back.
  EXPECT_EQ(raster.fit({.text = word, .pixel_size = 48}, 1), 6);
  EXPECT_EQ(raster.fit({.text = word, .pixel_size = 48}, 1, 12), 12);
}

TEST_F(TextRasterTest, MissingFaceOrEmptyTextGivesNothing) {
  EXPECT_FALSE(raster.rasterize({.text = ""}));
  EXPECT_EQ(raster.width({.text = ""}), 0);
  raster.set_faces({.regular = "/nonexistent/face.ttf"});
  EXPECT_FALSE(raster.rasterize({.text = "Pop"}));
  EXPECT_EQ(raster.fit({.text = "Pop", .pixel_size = 40}, 10), 40);
  EXPECT_TRUE(log.contains("cannot open /nonexistent/face.ttf"));
}

}  // namespace
