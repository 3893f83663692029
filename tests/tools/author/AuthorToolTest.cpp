// poptoy-author as a user runs it: a toy exported the way a modelling program writes it goes
// through colors, replace-bubbles, add-rings and check, passes the Khronos glTF validator and
// plays to a completed side in the game (a screenshot of it stays in build/screenshots/); every catalog model passes
// check; bad inputs each get one line and exit status 1, and nothing half-done is written.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/render/model_loader.h"
#include "support/artist_toy.h"
#include "support/build_paths.h"
#include "support/game_process.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One finished command. The code stays -1 unless the command's shell exited normally, and both
// streams are complete copies.
struct Result {
  int code = -1;
  std::string out, err;
};

// Wraps a string in single quotes for the POSIX shell, where nothing inside them is special but
// the quote itself. That one closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Gives each test a folder named after its process and test, so parallel runs do not share files.
// Tests build models in `world`, save them there, and hand them to the tool by path alone.
class AuthorTool : public ::testing::Test {
 protected:
  void SetUp() override {
    tool = BinaryDir() / "poptoy-author";
    // The skip leaves SetUp at once and the test body does not run. TearDown still does, with
    // `dir` an empty path, so it has nothing to remove.
    if (!fs::exists(tool)) GTEST_SKIP() << "poptoy-author is not built";
    dir = fs::temp_directory_path() / ("poptoy-author-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    world.log().set_echo(false);
    // Runs after the folder is emptied and made, since the models go into it. The tests use
    // artist.glb, bubble.glb and ring.glb without creating them.
    artist_toy::WriteAll(world, dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The command line goes to the shell as it is, so a path in it must be quoted already. F() does
  // that for names inside the test's folder.
  Result Run(const std::string& command_line) const { return Shell(Quote(tool.string()) + " " + command_line); }

  // Both streams go through files in the test's folder that the next call overwrites. The Result
  // holds their text, so an earlier Result stays good after later commands.
  Result Shell(const std::string& command) const {
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    const int status = std::system((command + " >" + Quote(out.string()) + " 2>" + Quote(err.string())).c_str());
    // Only a normal exit carries an exit status. Anything else becomes -1, which matches neither
    // the 0 nor the 1 that the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileText(out), ReadFileText(err)};
  }

  std::string F(const char* name) const { return Quote((dir / name).string()); }

  // The Khronos validator's report of each file, or a skip when node is not installed.
  std::vector<Json> Validate(const std::vector<fs::path>& files) const {
    std::vector<Json> reports;
    // Without node the list is empty and no expectation fails, so callers ask HasNode() first and
    // report the skip themselves.
    if (std::system("command -v node >/dev/null 2>&1") != 0) return reports;
    const fs::path script = SourceDir() / "tools/validate/validate.js";
    std::string cmd = "node " + Quote(script.string());
    for (const auto& f : files) cmd += " " + Quote(f.string());
    const Result r = Shell(cmd);
    EXPECT_TRUE(r.err.empty()) << r.err << "\n(scripts/setup.sh installs the validator)";
    // One line of JSON is expected for each file. A line that does not parse becomes a discarded
    // value instead of an exception, so it still counts in the size check below.
    for (const std::string& line : SplitLines(r.out)) reports.push_back(Json::parse(line, nullptr, false));
    EXPECT_EQ(reports.size(), files.size()) << r.out << r.err;
    return reports;
  }

  fs::path tool, dir;
  engine::World world;
};

bool HasNode() { return std::system("command -v node >/dev/null 2>&1") == 0; }

// Each step reads the file the step before it wrote: artist.glb, colored.glb, flat.glb, toy.glb.
// The steps are asserted, because a later one means nothing without its input.
TEST_F(AuthorTool, AnExportedToyBecomesAPlayableToyThatTheValidatorPasses) {
  Result r = Run("colors " + F("artist.glb") + " " + F("colored.glb"));
  ASSERT_EQ(r.code, 0) << r.err;
  r = Run("replace-bubbles " + F("colored.glb") + " " + F("bubble.glb") + " " + F("flat.glb"));
  ASSERT_EQ(r.code, 0) << r.err;
  r = Run("add-rings " + F("flat.glb") + " " + F("ring.glb") + " " + F("toy.glb"));
  ASSERT_EQ(r.code, 0) << r.err;
  r = Run("check " + F("toy.glb"));
  EXPECT_EQ(r.code, 0) << r.out;
  // The whole output is compared, so a model that passes must yield this one line and no remarks
  // beside it.
  EXPECT_EQ(r.out, (dir / "toy.glb").string() + ": ok\n");

  // The result in the play scene's shape: the color list, one group per color, bubbles at
  // depth 0 with their rings.
  engine::Object* toy = engine::load_model(world, dir / "toy.glb", nullptr);
  ASSERT_NE(toy, nullptr);
  // The counts are asserted before the children are indexed, as a missing group would otherwise be
  // read out of range.
  ASSERT_EQ(toy->child_count(), 3u);
  for (size_t g = 0; g < 3; ++g) {
    EXPECT_EQ(toy->child(g)->name(), std::to_string(g));
    ASSERT_EQ(toy->child(g)->child_count(), static_cast<size_t>(artist_toy::kPerBand));
    for (const auto& b : toy->child(g)->children()) {
      EXPECT_NEAR(b->position().z, 0.0f, 1e-6f);
      EXPECT_EQ(b->child(0)->name(), "Ring");
    }
  }
  r = Run("describe " + F("toy.glb"));
  ASSERT_EQ(r.code, 0) << r.err;
  const Json described = Json::parse(r.out, nullptr, false);
  // The parse above does not throw. Output that is not JSON gives a discarded value, which is no
  // object and stops the test here with the text shown.
  ASSERT_TRUE(described.is_object()) << r.out;
  EXPECT_EQ(described["info"].size(), static_cast<size_t>(artist_toy::kBubbles));
  // The key is matched letter for letter as the tool prints it, so its spelling here and in the
  // tool must change together.
  EXPECT_TRUE(described["Boundries"].get<std::string>().starts_with("min ("));

  // This prints a note instead of using GTEST_SKIP, which would leave the test here and drop the
  // part played in the game.
  if (!HasNode()) {
    std::cout << "[  SKIPPED ] the glTF validator: node is not installed\n";
  } else {
    // The two intermediate files are validated as well, so a fault is seen at the step that
    // brought it in.
    for (const Json& report : Validate({dir / "colored.glb", dir / "flat.glb", dir / "toy.glb"})) {
      EXPECT_EQ(report["errors"], 0) << report.dump();
      EXPECT_EQ(report["warnings"], 0) << report.dump();
    }
  }

  // The game plays it as a flat toy of category 2: every bubble pressed completes the side.
  GameProcess game({"--offscreen", "--scene", "Main", "--model-file", (dir / "toy.glb").string(), "--category", "2"},
                   dir);
  ASSERT_EQ(game.run("scene")["scene"], "Main") << ReadFileText(dir / "stderr.txt");
  game.run("step");
  const fs::path shots = BinaryDir() / "screenshots";
  // This folder lies outside the test's own, so TearDown leaves the screenshot in place.
  fs::create_directories(shots);
  EXPECT_TRUE(game.run("screenshot " + (shots / "authored-toy.png").string())["ok"]);
  const Json tree = game.run("tree Model 3");
  ASSERT_TRUE(tree["ok"]) << tree.dump();
  std::vector<Json> bubbles;
  // The reply nests as the toy does: the model is tree[0], its children are the color groups, and
  // theirs are the bubbles.
  for (const Json& group : tree["tree"][0]["children"]) {
    for (const Json& b : group["children"]) bubbles.push_back(b);
  }
  ASSERT_EQ(bubbles.size(), static_cast<size_t>(artist_toy::kBubbles));
  for (const Json& b : bubbles) {
    // A bubble with a null screen position cannot be pressed, so the test stops before reading its
    // coordinates. All positions were read before the first press, so the loop relies on the toy
    // keeping still while it is played.
    ASSERT_FALSE(b["screen"].is_null()) << b.dump();
    game.run("down " + std::to_string(b["screen"][0].get<double>()) + " " +
             std::to_string(b["screen"][1].get<double>()));
    game.run("up");
  }
  game.run("wait 0.6");
  const Json analytics = game.run("analytics");
  std::vector<std::string> events;
  for (const Json& e : analytics["events"]) events.push_back(e["id"]);
  // The list must match exactly: one completion, for side 0, and no other event. A side completed
  // twice or an extra event from the presses fails here.
  EXPECT_EQ(events, std::vector<std::string>{"Poptoy:1.0:ModelCompleted:Plain Case:0"}) << analytics.dump();
  // Each part wears its authored color: the base's slots and a bubble of group 1.
  const Json base = game.run("find Model")["object"];
  ASSERT_EQ(base["materials"].size(), 3u) << base.dump();
  // Only the green channel, index 1 of each color, is compared with the authored band.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(base["materials"][i][1].get<double>(), artist_toy::kBands[i].g, 1e-6);
  // A group's number is also the index of its color among the base's material slots, so a bubble
  // of group 1 must match slot 1.
  EXPECT_EQ(game.run("find Model/1/Bubble")["object"]["materials"][0], base["materials"][1]);
}

TEST_F(AuthorTool, EveryCatalogModelPassesCheckAndTheValidator) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(AssetDir() / "Prefabs")) {
    if (e.path().extension() == ".glb") files.push_back(e.path());
  }
  // The exact count keeps an empty or partial scan from passing. It has to be changed whenever a
  // model is added to the catalog or taken out.
  ASSERT_EQ(files.size(), 97u);
  std::string args;
  for (const auto& f : files) args += " " + Quote(f.string());
  const Result r = Run("check" + args);
  EXPECT_EQ(r.code, 0) << r.out;
  // One line for each file shows that a single command looked at all of them, and did not stop
  // early.
  EXPECT_EQ(SplitLines(r.out).size(), files.size()) << r.out;
  // The skip comes after the check command, so the expectations above count even where node is
  // missing.
  if (!HasNode()) GTEST_SKIP() << "the glTF validator: node is not installed";
  for (const Json& report : Validate(files)) {
    EXPECT_EQ(report["errors"], 0) << report.dump();
    EXPECT_EQ(report["warnings"], 0) << report.dump();
  }
}

TEST_F(AuthorTool, CheckNamesEveryFaultOfABrokenModel) {
  // The export as it comes: bubbles in a container, no color list, no blend shapes, no rings.
  const Result r = Run("check " + F("artist.glb"));
  // A model with faults exits with 1 like a bad input, but its faults are listed on standard
  // output. Bad inputs are reported on standard error instead.
  EXPECT_EQ(r.code, 1);
  const std::string file = (dir / "artist.glb").string();
  const std::vector<std::string> lines = SplitLines(r.out);
  // A fault counts only when its line starts with the model's path and holds the fragment, so each
  // line must name its file.
  auto has = [&](const std::string& fragment) {
    for (const auto& l : lines) {
      if (l.starts_with(file + ": ") && l.find(fragment) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("no extras \"colors\"")) << r.out;
  EXPECT_TRUE(has("bubble \"toy/Bubbles/Sphere.0\" has no mesh with a press blend shape")) << r.out;
  EXPECT_TRUE(has("bubble \"toy/Bubbles/Sphere.11\" has no touch collider")) << r.out;
  EXPECT_TRUE(has("bubble \"toy/Bubbles/Sphere.3\" has no ring as its first child")) << r.out;
  // One fault for the missing color list and three for each bubble: blend shape, collider and
  // ring. A toy of 12 bubbles would give 1 + 3 * 12 = 37 lines, so an unexpected or repeated fault
  // shows too.
  EXPECT_EQ(lines.size(), 1u + 3u * artist_toy::kBubbles) << r.out;
}

TEST_F(AuthorTool, BadInputsGetOneLineAndExitOneAndWriteNothing) {
  // The unnamed stream closes at the end of the statement, so the text is on disk before any
  // command reads it.
  std::ofstream(dir / "text.glb") << "this is not a model";
  {
    // A base without materials, and a base whose bubbles sit in no container.
    engine::Object& bare = world.create_object("bare");
    bare.add_component<engine::MeshRenderer>().mesh =
        std::make_shared<engine::Mesh>(engine::shapes::sphere(1.0f, 4, 6));
    artist_toy::Save(bare, dir / "nomaterials.glb");
    engine::Object& lonely = artist_toy::Build(world);
    world.destroy(lonely.child(0));
    // The frame stays between the destroy and the save, as the model is to be written with its
    // container already gone.
    world.frame(0);
    artist_toy::Save(lonely, dir / "nocontainer.glb");
    // One bubble in a color that no slot has.
    engine::Object& odd = artist_toy::Build(world);
    // A new material takes the place of the bubble's list. Changing the color of the old one could
    // recolor whatever else uses it.
    auto m = std::make_shared<engine::Material>();
    // The message below shows this color in hex, each channel times 255 and rounded: 63.75 gives
    // 40, 127.5 gives 80, 191.25 gives BF, and 1 gives FF.
    m->color = {0.25f, 0.5f, 0.75f, 1.0f};
    // Child 4 of the container is the bubble that the expected message calls Sphere.4.
    odd.child(0)->child(4)->get_component<engine::Renderer>()->materials = {m};
    artist_toy::Save(odd, dir / "odd.glb");
  }
  // A model that has been through colors already.
  ASSERT_EQ(Run("colors " + F("artist.glb") + " " + F("colored.glb")).code, 0);
  struct Case {
    std::string args, says;
  };
  // Cases with a .glb output all name x.glb, which nothing else here creates. If one case wrote
  // it, that case and those after it would fail.
  const std::vector<Case> cases = {
      {"colors " + F("missing.glb") + " " + F("x.glb"), "missing.glb: no such file"},
      {"colors " + F("text.glb") + " " + F("x.glb"), "text.glb: not a readable glTF file"},
      {"colors " + F("nomaterials.glb") + " " + F("x.glb"), "nomaterials.glb: the base has no materials"},
      {"colors " + F("nocontainer.glb") + " " + F("x.glb"), "nocontainer.glb: the root's first child holds no bubbles"},
      {"colors " + F("odd.glb") + " " + F("x.glb"),
       "odd.glb: bubble \"toy/Bubbles/Sphere.4\" has the color (0.25, 0.5, 0.75, 1) #4080BFFF, which matches no "
       "material slot; nothing written"},
      {"colors " + F("colored.glb") + " " + F("x.glb"),
       "colored.glb: the model already has its color list and groups; nothing written"},
      {"colors " + F("artist.glb") + " " + F("x.gltf"), "x.gltf: the output must be a .glb file"},
      {"replace-bubbles " + F("artist.glb") + " " + F("bubble.glb") + " " + F("x.glb"),
       "artist.glb: the model has no color list (run colors first)"},
      {"add-rings " + F("missing.glb") + " " + F("ring.glb") + " " + F("x.glb"), "missing.glb: no such file"},
      {"add-rings " + F("artist.glb") + " " + F("text.glb") + " " + F("x.glb"), "text.glb: not a readable glTF file"},
      {"describe " + F("text.glb"), "text.glb: not a readable glTF file"},
      {"colors " + F("artist.glb"), "colors needs IN OUT"},
      {"paint " + F("artist.glb"), "unknown command \"paint\""},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    const auto lines = SplitLines(r.err);
    // Asserted, because the first line is read next. A second line, such as a usage text after the
    // message, fails the case.
    ASSERT_EQ(lines.size(), 1u) << c.args << "\n" << r.err;
    EXPECT_TRUE(lines[0].starts_with("poptoy-author: ")) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
    EXPECT_FALSE(fs::exists(dir / "x.glb")) << c.args << " wrote its output";
  }
  // The game refuses a model file it cannot read, with its own line.
  // Its own data folder: a game running elsewhere on the machine holds the default one.
  const Result game = Shell(Quote(GameProcess::binary().string()) + " --headless --data-dir " + F("data") +
                            " --scene Main --category 2 --model-file " + F("text.glb") + " </dev/null");
  EXPECT_EQ(game.code, 1);
  EXPECT_NE(game.err.find("poptoy: cannot play the model file"), std::string::npos) << game.err;
  // Nothing beside the outputs either: no partial files left behind.
  for (const auto& e : fs::directory_iterator(dir)) {
    EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
  }
}

TEST_F(AuthorTool, ATextGltfIsReadButItsBuffersStayInItsFolder) {
  // The same toy as text with its buffer beside it, then one whose buffer points outside.
  const std::string bin(36, '\0');
  // The buffer holds one triangle: 3 points of 3 floats at 4 bytes each, 36 bytes. All are zero,
  // which agrees with the accessor's min and max below.
  std::ofstream(dir / "data.bin") << bin;
  const std::string gltf = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
    "nodes":[{"name":"tri","mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[0,0,0]}],
    "bufferViews":[{"buffer":0,"byteLength":36}],"buffers":[{"byteLength":36,"uri":"URI"}]})";
  auto with = [&](const std::string& uri) {
    std::string s = gltf;
    // The search is case-sensitive, so it passes over the key "uri" and finds the placeholder
    // value. Each call works on its own copy of the text.
    s.replace(s.find("URI"), 3, uri);
    return s;
  };
  fs::create_directories(dir / "sub");
  // From the folder sub this path goes up and back in twice and ends at sub/d.bin. It must be
  // accepted, so what counts is where a path ends, not whether it contains dots.
  std::ofstream(dir / "sub" / "inside.gltf") << with("../sub/../sub/d.bin");
  fs::copy_file(dir / "data.bin", dir / "sub" / "d.bin");
  // This path ends at data.bin in the parent folder. That file exists, so the refusal must come
  // from its place and not from a failed read.
  std::ofstream(dir / "sub" / "outside.gltf") << with("../data.bin");
  Result r = Run("describe " + Quote((dir / "sub" / "inside.gltf").string()));
  EXPECT_EQ(r.code, 0) << r.err;
  r = Run("describe " + Quote((dir / "sub" / "outside.gltf").string()));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("outside the model's folder"), std::string::npos) << r.err;
}

}  // namespace
