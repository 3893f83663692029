// The play scene through the real binary, offscreen: a flat toy and a turning toy played side
// by side with taps, checked from the outside (events, praise, coins, the turn) and captured at
// the moments a player would notice: untouched, half pressed, and in the middle of the turn.
// The screenshots stay in the build folder under screenshots/ for people to look at.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Picture Load(const fs::path& png) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(png.c_str(), &p.width, &p.height, &channels, 3);
  if (data) {
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
  }
  return p;
}

// The share of pixels that differ clearly between two pictures of the same size.
double Changed(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c]));
    changed += d > 24;
  }
  return static_cast<double>(changed) / static_cast<double>(a.rgb.size() / 3);
}

// Runs the binary with a command line that should not start a game; answers its exit code and
// everything it printed.
std::pair<int, std::string> RunRefused(const std::string& args) {
  const std::string cmd = GameProcess::binary().string() + " --headless " + args + " 2>&1 </dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "cannot start"};
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return {WEXITSTATUS(pclose(p)), out};
}

class PlayScene : public GameRunTest {
 protected:
  PlayScene() : GameRunTest("play") {}

  void start(int category, int model) {
    game = std::make_unique<GameProcess>(
        std::vector<std::string>{"--offscreen", "--scene", "Main", "--category", std::to_string(category), "--model",
                                 std::to_string(model)},
        dir);
    ASSERT_EQ(game->run("scene")["scene"], "Main") << "the game did not start; see " << (dir / "stderr.txt");
    // The banner loads in a second and the swatches move clear of it in half a second more:
    // the toy is looked at as the player sees it once the screen has settled.
    game->run("wait 1.6");
  }

  // The bubbles of the side in play, with their screen centres, in the order of the tree.
  std::vector<Json> bubbles() {
    std::vector<Json> out;
    Json tree = game->run("tree Model 3");
    if (!tree["ok"]) return out;
    for (const Json& group : tree["tree"][0]["children"]) {
      for (const Json& b : group["children"]) {
        const auto& c = b["components"];
        bool bubble =
            std::find(c.begin(), c.end(), "Pop") != c.end() || std::find(c.begin(), c.end(), "PopRotate") != c.end();
        if (bubble && !b["screen"].is_null()) out.push_back(b);
      }
    }
    return out;
  }

  void press(const Json& bubble) {
    game->run("down " + std::to_string(bubble["screen"][0].get<double>()) + " " +
              std::to_string(bubble["screen"][1].get<double>()));
    game->run("up");
  }

  Picture shot(const std::string& name) {
    const fs::path file = shots / (name + ".png");
    Json a = game->run("screenshot " + file.string());
    EXPECT_TRUE(a["ok"]) << a.dump();
    return Load(file);
  }

  int pressed_count() {
    int n = 0;
    for (const Json& b : bubbles()) n += b.value("blend", 0.0) > 50.0;
    return n;
  }

  std::vector<std::string> design_events() {
    std::vector<std::string> ids;
    const Json answer = game->run("analytics");
    for (const Json& e : answer["events"]) {
      if (e["kind"] == "design") ids.push_back(e["id"]);
    }
    return ids;
  }
};

TEST_F(PlayScene, AFlatToyPressesPraisesPaysAndSpringsBack) {
  start(2, 0);
  std::vector<Json> side = bubbles();
  ASSERT_GE(side.size(), 12u);
  const Picture untouched = shot("flat-untouched");
  ASSERT_FALSE(untouched.rgb.empty());
  EXPECT_EQ(game->run("find PSa")["object"]["particles"]["playing"], false) << "no celebration yet";

  for (size_t i = 0; i < side.size() / 2; ++i) press(side[i]);
  game->run("wait 0.5");
  EXPECT_EQ(pressed_count(), static_cast<int>(side.size() / 2));
  const Picture half = shot("flat-half-pressed");
  EXPECT_GT(Changed(untouched, half), 0.01) << "pressed bubbles look different";

  Json sounds = game->run("sounds")["sounds"];
  EXPECT_GE(sounds.size(), side.size() / 2) << "a pop for every press";

  for (size_t i = side.size() / 2; i < side.size(); ++i) press(side[i]);
  // The last press ends 0.45 s after its touch; the side is done then, not before.
  EXPECT_TRUE(design_events().empty());
  game->run("wait 0.5");
  EXPECT_EQ(design_events(), std::vector<std::string>{"Poptoy:1.0:ModelCompleted:Plain Case:0"});
  EXPECT_TRUE(game->run("find Canvas/Appreciation/Image")["object"]["active"]) << "the praise shows";
  EXPECT_EQ(game->run("find PSa")["object"]["particles"]["playing"], true) << "the confetti celebrates";
  shot("flat-praise");

  game->run("wait 1.2");
  EXPECT_EQ(game->run("prefs get coinsValue")["value"], 205);
  EXPECT_EQ(game->run("find coinText")["object"]["text"], "205");
  EXPECT_EQ(pressed_count(), 0) << "the toy sprang back";
  EXPECT_LT(Changed(untouched, shot("flat-sprung-back")), 0.02);

  // The next side plays as the first did.
  press(bubbles()[0]);
  game->run("wait 0.5");
  EXPECT_EQ(pressed_count(), 1);
}

TEST_F(PlayScene, ATurningToyTurnsOverAndItsPressedBubblesPushBack) {
  start(4, 0);
  std::vector<Json> side = bubbles();
  ASSERT_GE(side.size(), 12u);
  const Picture untouched = shot("turning-untouched");
  for (size_t i = 0; i < side.size() / 2; ++i) press(side[i]);
  game->run("wait 0.4");
  EXPECT_GT(Changed(untouched, shot("turning-half-pressed")), 0.01);

  for (size_t i = side.size() / 2; i < side.size(); ++i) press(side[i]);
  game->run("wait 0.35");
  EXPECT_EQ(design_events(), std::vector<std::string>{"Poptoy:1.0:ModelCompleted:New Cases:0"});
  game->run("wait 0.5");
  const double mid_turn = game->run("find Model")["object"]["euler"][1].get<double>();
  EXPECT_GT(std::fmod(mid_turn + 360.0, 360.0), 45.0);
  EXPECT_LT(std::fmod(mid_turn + 360.0, 360.0), 135.0) << "halfway through the turn";
  shot("turning-mid-turn");

  game->run("wait 1.0");
  EXPECT_NEAR(std::fmod(game->run("find Model")["object"]["euler"][1].get<double>() + 360.0, 360.0), 180.0, 0.5);
  // The back shows the pressed bubbles raised: every one is at 100 and now plays on this side.
  EXPECT_EQ(pressed_count(), static_cast<int>(side.size()));
  shot("turning-back");
  press(bubbles()[0]);
  game->run("wait 0.4");
  EXPECT_EQ(pressed_count(), static_cast<int>(side.size()) - 1) << "a bubble of the back pushes back";
  EXPECT_EQ(game->run("prefs get coinsValue")["value"], 205);
}

TEST_F(PlayScene, BadCommandsInPlayAnswerAnErrorAndThePlayGoesOn) {
  game = std::make_unique<GameProcess>(
      std::vector<std::string>{"--headless", "--scene", "Main", "--category", "1", "--model", "3"}, dir);
  for (const char* line : {"tap Nope", "down abc 3", "move 1e308 5", "down 5", "slide 0 0 100 100 -1", "slide 0 0 1 1",
                           "up now", "screenshot /tmp/x.png", "sounds x", "key front"}) {
    const Json a = game->run(line);
    EXPECT_FALSE(a["ok"]) << line;
    EXPECT_TRUE(a["error"].is_string()) << line;
  }
  EXPECT_EQ(game->run("scene")["scene"], "Main");
  EXPECT_EQ(game->run("prefs get coinsValue")["kind"], "absent") << "nothing was written";
  EXPECT_FALSE(bubbles().empty()) << "the toy is still there";
}

// Phones taller than 9:16 and tablets wider than it show more of the canvas instead of bars:
// the background fills the window to its corners, the toy keeps its size in the middle, and the
// back button, the coin bar and the swatches keep their distance to their edges. The back
// button is tapped where the game says it is, so drawing and touching agree.
struct ScreenShape {
  const char* name;  // of the test and of its screenshot, shape-<name>.png
  int width, height;
};

class PlaySceneShape : public PlayScene, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(PlaySceneShape, EdgeElementsKeepToTheEdgesAndTheViewFillsTheWindow) {
  const ScreenShape shape = GetParam();
  game = std::make_unique<GameProcess>(
      std::vector<std::string>{"--offscreen", "--scene", "Main", "--category", "0", "--model", "0", "--width",
                               std::to_string(shape.width), "--height", std::to_string(shape.height)},
      dir);
  ASSERT_EQ(game->run("scene")["scene"], "Main") << "the game did not start; see " << (dir / "stderr.txt");
  game->run("step 30");
  const Picture picture = shot(std::string("shape-") + shape.name);
  ASSERT_EQ(picture.width, shape.width);
  ASSERT_EQ(picture.height, shape.height);

  const double w = shape.width, h = shape.height;
  const double scale = std::min(w / 1080.0, h / 1920.0);
  auto screen = [&](const std::string& path) {
    const Json at = game->run("find " + path)["object"]["screen"];
    return std::pair<double, double>{at[0].get<double>(), at[1].get<double>()};
  };
  struct Expected {
    const char* path;
    double x, y;  // window pixels
  };
  for (const Expected& e :
       {Expected{"Canvas/Back", 120 * scale, 130 * scale}, Expected{"Coin/CoinBar", w - 240 * scale, 110 * scale},
        Expected{"Canvas/colorsBtns", w / 2, h - 140 * scale}}) {
    const auto [x, y] = screen(e.path);
    EXPECT_NEAR(x, e.x, 0.5) << e.path;
    EXPECT_NEAR(y, e.y, 0.5) << e.path;
  }
  // The toy's middle is the window's middle.
  const auto [mx, my] = screen("Model");
  EXPECT_NEAR(mx, w / 2, 2.0);
  EXPECT_NEAR(my, h / 2, 0.05 * h);

  // No bar: the corners show the pale background, not the bars' deeper shade.
  for (const auto& [x, y] :
       {std::pair<int, int>{0, 0}, {shape.width - 1, 0}, {0, shape.height - 1}, {shape.width - 1, shape.height - 1}}) {
    const unsigned char* px = &picture.rgb[(static_cast<size_t>(y) * shape.width + x) * 3];
    for (int c = 0; c < 3; ++c) EXPECT_GT(px[c], 210) << "corner " << x << "," << y << " channel " << c;
  }

  const auto [bx, by] = screen("Canvas/Back");
  game->run("down " + std::to_string(bx) + " " + std::to_string(by));
  game->run("up");
  game->run("step 2");
  EXPECT_EQ(game->run("scene")["scene"], "Gallery") << "the back button took the tap where it is drawn";
}

INSTANTIATE_TEST_SUITE_P(Windows, PlaySceneShape,
                         ::testing::Values(ScreenShape{"Phone19_5x9", 540, 1170}, ScreenShape{"Tablet4x3", 768, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayScene, PlayOpensABoxAndAToyOfItAndBackReturnsToTheBoxsList) {
  game = std::make_unique<GameProcess>(std::vector<std::string>{"--headless"}, dir);
  ASSERT_EQ(game->run("scene")["scene"], "Home");
  game->run("step");
  EXPECT_EQ(game->run("find Coin")["object"]["active"], true) << "the run's set-up made the wallet";
  // The music plays from the start, silent until the player switches it on.
  EXPECT_EQ(game->run("find Music/backgroundSource")["object"]["audio"],
            Json::parse(R"([{"clip":"music","volume":0.5,"muted":true,"playing":true}])"));
  EXPECT_TRUE(game->run("tap Canvas/homePanel/Play")["ok"]);
  game->run("step 2");
  ASSERT_EQ(game->run("scene")["scene"], "Gallery");
  const std::string rows = "Canvas/backgroundPanel/simpleDemo/scroller/Content/";
  EXPECT_TRUE(game->run("tap " + rows + "2/5")["ok"]) << "the box Simple Dimple";
  game->run("step 2");
  EXPECT_EQ(game->run("find Canvas/title")["object"]["text"], "Simple Dimple");
  EXPECT_TRUE(game->run("tap " + rows + "0/0")["ok"]) << "its first toy";
  game->run("step 2");
  ASSERT_EQ(game->run("scene")["scene"], "Main");
  ASSERT_TRUE(game->run("find Model")["ok"]) << "a toy is on the table";
  std::vector<Json> side = bubbles();
  EXPECT_GE(side.size(), 2u);
  EXPECT_LE(side.size(), 12u) << "a Simple Dimple keyring";
  game->run("key back");
  game->run("step 2");
  EXPECT_EQ(game->run("scene")["scene"], "Gallery");
  game->run("step");
  EXPECT_EQ(game->run("find Canvas/title")["object"]["text"], "Simple Dimple") << "back in the box's list";
}

TEST_F(PlayScene, ABadCommandLineIsRefusedWithAMessage) {
  for (const char* args :
       {"--msaa 3", "--width 0", "--bogus", "--scene Nowhere", "--step 0", "--data-dir", "--scene Main --category 2",
        "--category x", "--scene Main --category 7 --model 0", "--scene Main --category 2 --model 9",
        "--scene Main --category -1 --model 0", "--ready-fd x", "--ready-fd 77", "--model-file toy.glb",
        "--scene Main --model-file toy.glb", "--scene Main --category 2 --model 0 --model-file toy.glb",
        "--scene Main --category 2 --model-file"}) {
    const auto [code, out] = RunRefused(args);
    EXPECT_EQ(code, 2) << args << ": " << out;
    EXPECT_EQ(out.rfind("poptoy: ", 0), 0u) << args << ": " << out;
  }
  // The message names what is wrong, whatever else the line lacks (every line here starts with
  // --headless).
  for (const auto& [args, says] : std::vector<std::pair<const char*, const char*>>{
           {"--scene Main --category 7", "there is no category 7 (the categories are 0 to 6)"},
           {"--category 9", "there is no category 9"},
           {"--offscreen", "--headless and --offscreen are two different backends"},
           {"--headless --drive --window", "--headless and --window are two different backends"}}) {
    const auto [code, out] = RunRefused(args);
    EXPECT_EQ(code, 2) << args << ": " << out;
    EXPECT_NE(out.find(says), std::string::npos) << args << ": " << out;
  }
}

// A launcher hands the game a pipe and learns when the first frame is on screen.
TEST_F(PlayScene, TheReadyDescriptorGetsOneByteAtTheFirstFrame) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string data = (dir / "data").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(fds[1], 3);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const std::string bin = GameProcess::binary().string();
    execl(bin.c_str(), bin.c_str(), "--offscreen", "--ready-fd", "3", "--data-dir", data.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  pollfd wait{fds[0], POLLIN, 0};
  char byte = 0;
  const bool answered = poll(&wait, 1, 60'000) == 1 && read(fds[0], &byte, 1) == 1;
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(answered) << "no byte within a minute";
  EXPECT_EQ(byte, 1);
}

}  // namespace
