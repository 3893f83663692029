// The picture set: every path the game loads is drawn and written, the cross-promotion icons
// follow the games table, and the indexed encoder keeps what the pictures look like.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "icongen/games.h"
#include "icongen/image.h"
#include "icongen/pictures.h"
#include "support/build_paths.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Draws the whole picture set from the shipped games table, writes it to a temporary folder and
// reads the files back through stb_image to check their size and that something is visible in
// them. The indexed encoder is tested separately on a generated disc, by comparing decoded pixels
// with the source. Both routes go through one decode helper, so the pixels compared are what a PNG
// reader gets and not the generator's own buffers.
struct Decoded {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

Decoded decode(const std::vector<std::uint8_t>& png) {
  Decoded d;
  int channels = 0;
  unsigned char* px =
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &d.width, &d.height, &channels, 4);
  if (px) d.rgba.assign(px, px + static_cast<size_t>(d.width) * d.height * 4);
  stbi_image_free(px);
  return d;
}

std::vector<icongen::Game> shipped_games() {
  std::string error;
  auto games = icongen::load_games((SourceDir() / "assets/games.tsv").string(), error);
  EXPECT_TRUE(games) << error;
  return games ? *games : std::vector<icongen::Game>{};
}

TEST(PictureSet, WritesEveryPathTheGameLoads) {
  std::string error;
  std::vector<icongen::Picture> pictures = icongen::all_pictures(shipped_games(), error);
  ASSERT_FALSE(pictures.empty()) << error;
  auto fonts = icongen::Fonts::open(icongen::FontFiles{}, error);
  ASSERT_TRUE(fonts) << error;
  const std::vector<icongen::Rendered> rendered = icongen::render_pictures(pictures, *fonts, 4);

  // A folder of its own: another run of the suite (the other build, another clone) may be
  // writing its pictures at the same time.
  const fs::path out = FreshTestDir("icongen");
  ASSERT_TRUE(icongen::write_pictures(rendered, out.string(), error)) << error;

  std::vector<std::string> expected;
  for (int k = 0; k < 7; ++k) expected.push_back("Category/" + std::to_string(k) + ".png");
  for (int k = 0; k < 25; ++k) expected.push_back("ads/" + std::to_string(k) + "Ad.png");
  for (int k = 0; k < 4; ++k) expected.push_back("Praise/" + std::to_string(k) + ".png");
  for (const char* ui :
       {"coin", "lock", "new", "tile", "back", "settings", "music", "sound", "vibration", "share", "star"})
    expected.push_back(std::string("UI/") + ui + ".png");
  for (const std::string& path : expected) {
    SCOPED_TRACE(path);
    std::ifstream file(out / path, std::ios::binary);
    ASSERT_TRUE(file) << "not written";
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const Decoded d = decode(bytes);
    EXPECT_GE(d.width, 64);
    EXPECT_GE(d.height, 32);
    // Something is drawn: not every pixel is clear.
    bool ink = false;
    for (size_t i = 3; i < d.rgba.size() && !ink; i += 4) ink = d.rgba[i] > 128;
    EXPECT_TRUE(ink);
  }

  // No two pictures share a path, and the icons of different games differ.
  std::set<std::string> paths;
  for (const icongen::Rendered& r : rendered) EXPECT_TRUE(paths.insert(r.path).second) << r.path;
  auto icon = [&](int k) -> const icongen::Rendered& {
    return *std::find_if(rendered.begin(), rendered.end(),
                         [&](const icongen::Rendered& r) { return r.path == "ads/" + std::to_string(k) + "Ad.png"; });
  };
  for (int a = 1; a < 25; ++a) {
    for (int b = a + 1; b < 25; ++b) EXPECT_NE(icon(a).image.rgba, icon(b).image.rgba) << a << " and " << b;
  }
  fs::remove_all(out);
}

TEST(PictureSet, GameWithoutEmblemIsRefused) {
  std::vector<icongen::Game> games = shipped_games();
  ASSERT_EQ(games.size(), 25u);
  // Changes the parsed list rather than the table text, so parse_games is not involved and the
  // refusal has to come from all_pictures.
  games[7].name = "Raindrift";
  games[7].identifier = "com.wendlemoor.raindrift";
  std::string error;
  EXPECT_TRUE(icongen::all_pictures(games, error).empty());
  EXPECT_NE(error.find("com.wendlemoor.raindrift"), std::string::npos) << error;
}

TEST(IndexedPng, KeepsThePictureWithinASmallError) {
  // A shaded disc with a soft edge over clear pixels, the kind of picture the gallery holds.
  icongen::Image image{96, 96, std::vector<std::uint8_t>(96 * 96 * 4)};
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      const float dx = (x - 48) / 40.0f, dy = (y - 48) / 40.0f, r = std::sqrt(dx * dx + dy * dy);
      std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * 96 + x) * 4];
      p[0] = static_cast<std::uint8_t>(200 + 50 * dx);
      p[1] = static_cast<std::uint8_t>(120 + 80 * dy);
      p[2] = static_cast<std::uint8_t>(180);
      // Alpha is full up to r = 0.9, which is 36 pixels from the centre, and falls to zero at r =
      // 1, which is 40 pixels. At r = 0.95 the factor is about 0.5, giving an alpha near 127.
      p[3] = static_cast<std::uint8_t>(std::clamp((1.0f - r) * 10.0f, 0.0f, 1.0f) * 255.0f);
    }
  }
  const std::vector<std::uint8_t> png = icongen::encode_png_indexed(image);
  ASSERT_FALSE(png.empty());
  // The colour type follows 8 signature bytes, 8 bytes of chunk length and type, 8 bytes of width
  // and height and 1 byte of bit depth, which puts it at offset 25.
  EXPECT_EQ(png[25], 3) << "colour type: palette";
  const Decoded d = decode(png);
  ASSERT_EQ(d.width, 96);
  ASSERT_EQ(d.height, 96);
  double error = 0;
  int opaque = 0;
  for (size_t i = 0; i < d.rgba.size(); i += 4) {
    const int a = image.rgba[i + 3];
    // Clear stays clear and solid stays solid.
    if (a == 0) {
      EXPECT_EQ(d.rgba[i + 3], 0) << i / 4;
    }
    if (a == 255) {
      EXPECT_GE(d.rgba[i + 3], 250) << i / 4;
      for (int c = 0; c < 3; ++c) error += std::abs(int(d.rgba[i + c]) - int(image.rgba[i + c]));
      // Counts channels and not pixels, so the limit below is a mean error of under 3 steps out of
      // 255 per colour channel. Pixels on the soft edge take no part in it.
      opaque += 3;
    }
  }
  EXPECT_LT(error / opaque, 3.0);
  // The same picture encodes to the same bytes.
  EXPECT_EQ(icongen::encode_png_indexed(image), png);
  // An image without pixels gives no bytes at all, not a PNG of size zero.
  EXPECT_TRUE(icongen::encode_png_indexed(icongen::Image{}).empty());
}

}  // namespace
