// The color panel through the real binary, offscreen, on a flat toy: swatch "1" opens the panel
// over the hidden toy, a palette color recolors that part (its material in `find`), cancel puts
// the default back. Screenshots of the open panel and of the recolored toy stay in
// build/screenshots/.
#include <gtest/gtest.h>

#include <unistd.h>

#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/build_paths.h"
#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class ColorPanelApp : public GameRunTest {
 protected:
  ColorPanelApp() : GameRunTest("colors") {}

  Json find(const std::string& path) { return game->run("find " + path)["object"]; }
  void tap(const std::string& path) {
    const Json a = game->run("tap " + path);
    ASSERT_TRUE(a["ok"]) << path << ": " << a.dump();
  }
  // The mean color of a band across the middle of a screenshot, 0..255.
  std::array<double, 3> shot(const std::string& name) {
    const fs::path file = shots / (name + ".png");
    EXPECT_TRUE(game->run("screenshot " + file.string())["ok"]);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
    std::array<double, 3> mean{0, 0, 0};
    if (!px) return mean;
    size_t count = 0;
    for (int y = h * 2 / 5; y < h * 3 / 5; ++y) {
      for (int x = w / 4; x < w * 3 / 4; ++x, ++count) {
        for (int c = 0; c < 3; ++c) mean[static_cast<size_t>(c)] += px[(static_cast<size_t>(y) * w + x) * 3 + c];
      }
    }
    stbi_image_free(px);
    for (double& m : mean) m /= static_cast<double>(count);
    return mean;
  }
};

TEST_F(ColorPanelApp, ASwatchOpensThePanelAPickRecolorsThePartAndCancelRestoresIt) {
  game = std::make_unique<GameProcess>(
      std::vector<std::string>{"--offscreen", "--scene", "Main", "--category", "2", "--model", "0"}, dir);
  ASSERT_EQ(game->run("scene")["scene"], "Main") << "see " << (dir / "stderr.txt");
  game->run("step 2");
  const Json defaults = find("Model")["materials"];
  ASSERT_GE(defaults.size(), 2u) << find("Model").dump();
  EXPECT_EQ(find("Canvas/colorsBtns/1")["color"], defaults[1]) << "the swatch shows its part's color";
  EXPECT_TRUE(find("Canvas/colorsBtns/1")["visible"]);
  const auto before = shot("color-untouched");

  tap("Canvas/colorsBtns/1");
  EXPECT_TRUE(find("ColorPanel")["visible"]);
  EXPECT_FALSE(find("Model")["active"]) << "the toy hides while the panel is open";
  // A deep violet from the palette's fourth row.
  tap("Canvas/ColorPanel/colorPicker/Dialog/Palette/34");
  const Json picked = find("Canvas/ColorPanel/colorPicker/Dialog/Preview")["color"];
  EXPECT_EQ(find("Model")["materials"][1], picked);
  EXPECT_EQ(find("Canvas/colorsBtns/1")["color"], picked);
  EXPECT_EQ(find("Model/Group1/Bubble")["materials"][0], picked) << "the part's bubbles share its material";
  shot("color-panel-open");

  tap("Canvas/ColorPanel/DoneColorPanel");
  EXPECT_FALSE(find("ColorPanel")["visible"]);
  EXPECT_TRUE(find("Model")["visible"]);
  EXPECT_EQ(find("Model")["materials"][1], picked);
  bool said = false;
  const Json log = game->run("log");
  for (const Json& l : log["lines"]) said = said || l["text"].get<std::string>().starts_with("You chose the color ");
  EXPECT_TRUE(said) << log.dump();
  const auto after = shot("color-recolored");
  double moved = 0;
  for (size_t c = 0; c < 3; ++c) moved += std::abs(after[c] - before[c]);
  EXPECT_GT(moved, 3.0) << "the recolored part shows";

  tap("Canvas/colorsBtns/1");
  tap("Canvas/ColorPanel/colorPicker/Dialog/Palette/3");
  tap("Canvas/ColorPanel/CloseColorPanel");
  EXPECT_EQ(find("Model")["materials"][1], defaults[1]) << "cancel goes back to the default";
  EXPECT_EQ(find("Canvas/colorsBtns/1")["color"], defaults[1]);
  EXPECT_TRUE(find("Model")["visible"]);
}

}  // namespace
