/*
 * Sends text commands to engine::Drive and checks the JSON that comes back, at two levels. The
 * DriveTest cases run in-process on a small world with an in-memory preference store, so frame
 * counts and clock readings can be compared exactly. The DriveProcessTest cases start the built
 * poptoy binary on a temporary data folder and look at its output, for what needs a real process:
 * saved files, startup order and two copies at once. Within a case the commands share one world,
 * so each expected frame or time builds on the commands before it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/world.h"
#include "platform/drive/drive.h"
#include "platform/prefs/pref_store.h"
#include "support/build_paths.h"
#include "support/game_process.h"

namespace {

using Json = nlohmann::json;

class DriveTest : public ::testing::Test {
 protected:
  // The clock starts at a fixed moment, which is what lets later cases compare "now" with literal
  // times. Both scenes are registered before Home is loaded by name. The host gets nothing but the
  // preference store, so its step length stays at the default and its screenshot callback stays
  // unset.
  DriveTest() {
    world.log().set_echo(false);
    world.set_clock(
        std::make_unique<engine::GameClock>(world.time(), *engine::DateTime::parse_iso("2026-03-01T10:00:00")));
    prefs.open_in_memory();
    // Two siblings share the name Row and only the second has a Label, so a path has to say Row#1
    // to reach it. Title is a second root, which makes a full tree answer two entries long.
    world.register_scene("Home", [](engine::World& w) {
      auto& canvas = w.create_object("Canvas");
      canvas.create_child("Row");
      canvas.create_child("Row").create_child("Label");
      w.create_object("Title").set_tag("Title");
    });
    world.register_scene("Other", [](engine::World& w) { w.create_object("Elsewhere"); });
    world.load_scene_now("Home");
    engine::DriveHost host;
    host.prefs = &prefs;
    drive = std::make_unique<engine::Drive>(world, host);
  }

  Json run(const std::string& line) { return Json::parse(drive->execute(line)); }

  // The order of these members matters: prefs is built from the world's log, and drive is given
  // the world and the address of prefs. Destruction runs in reverse, so drive goes before the
  // things it was given.
  engine::World world;
  engine::PrefStore prefs{world.log()};
  std::unique_ptr<engine::Drive> drive;
};

TEST_F(DriveTest, AnswersCarryTheDocumentedShapes) {
  EXPECT_EQ(run("scene"), Json::parse(R"({"ok":true,"scene":"Home"})"));
  Json found = run("find Canvas/Row#1/Label");
  ASSERT_TRUE(found["ok"]);
  EXPECT_EQ(found["object"]["name"], "Label");
  EXPECT_EQ(found["object"]["path"], "Canvas/Row#1/Label") << "the path leads back to this very object";
  for (const char* field : {"tag", "active", "visible", "screen", "position", "euler", "scale", "components"}) {
    EXPECT_TRUE(found["object"].contains(field)) << field;
  }
  // Depth 1 gives Canvas and its direct children. The second Row does have a Label, so its empty
  // child list shows the cut and not a bare object.
  Json tree = run("tree Canvas 1");
  ASSERT_EQ(tree["tree"].size(), 1u);
  EXPECT_EQ(tree["tree"][0]["children"].size(), 2u);
  EXPECT_TRUE(tree["tree"][0]["children"][1]["children"].empty()) << "depth 1 stops below the rows";
  EXPECT_EQ(run("tree")["tree"].size(), 2u) << "every root";
  EXPECT_EQ(run("find Label")["object"]["path"], "Canvas/Row#1/Label") << "a bare name searches breadth-first";
}

TEST_F(DriveTest, BadCommandsAnswerAnErrorAndTheGameGoesOn) {
  // Several entries sit just past a limit: 36001 frames and 600.5 seconds are over the caps of
  // 36000 and 600, and 99999999999 does not fit a 32-bit int. The screenshot line has a proper
  // .png name, but the fixture's host has no screenshot callback.
  const char* bad[] = {"",
                       "bogus",
                       "step x",
                       "step -1",
                       "step 99999999999",
                       "wait",
                       "wait nan",
                       "wait -2",
                       "find",
                       "find Nope/None",
                       "tree a b c",
                       "clock set yesterday",
                       "clock spin",
                       "prefs",
                       "prefs set k int 1.5",
                       "prefs set k int 99999999999",
                       "prefs set k blob 1",
                       "prefs get",
                       "tap Canvas",
                       "screenshot /tmp/x.png",
                       "key front",
                       "step 36001",
                       "wait 600.5"};
  for (const char* line : bad) {
    Json a = run(line);
    EXPECT_FALSE(a["ok"]) << line;
    EXPECT_TRUE(a["error"].is_string()) << line;
  }
  EXPECT_TRUE(prefs.dump().empty()) << "no failed command wrote anything";
  EXPECT_EQ(run("scene")["scene"], "Home");
}

// Whatever bytes a line holds, the answer is one valid JSON object and the session goes on.
TEST_F(DriveTest, EveryAnswerIsJsonWhateverTheBytes) {
  // The length is given for the "st\0ep" entry because a string built from the bare literal would
  // end at the NUL. The \xc3 entry opens a two-byte UTF-8 sequence that the next byte does not
  // continue.
  const std::string lines[] = {
      "\xff",     "\xc3\x28 x", "find \xff\xfe", "tree \xed\xa0\x80", "prefs get \xff", std::string("st\0ep", 5),
      "\x01\x02", "step 1\xff"};
  for (const std::string& line : lines) {
    // With exceptions switched off, a failed parse returns a discarded value, so the assertion can
    // name the offending line instead of the case ending in a throw.
    Json a = Json::parse(drive->execute(line), nullptr, false);
    ASSERT_FALSE(a.is_discarded()) << "not JSON for " << ::testing::PrintToString(line);
    EXPECT_TRUE(a["ok"].is_boolean()) << ::testing::PrintToString(line);
  }
  EXPECT_EQ(run("prefs set name text caf\xe9")["value"], "caf\xef\xbf\xbd") << "a bad byte shows as U+FFFD";
  // Landing on frame 2 also shows that "step 1\xff" in the loop above ran no frame. The next
  // command adds 3 more, giving 5.
  EXPECT_EQ(run("step\v2")["frame"], 2) << "a vertical tab separates words";
  EXPECT_EQ(run("\fstep\f3\f")["frame"], 5) << "so does a form feed";
}

// The caps are counted in frames, so they hold however slowly a build runs each frame.
TEST_F(DriveTest, CapsBoundTheFramesOfOneCommand) {
  EXPECT_EQ(run("step 36000")["frame"], 36000);
  // At 1/60 s a frame, 600 seconds are another 36000 frames, so the shared counter goes from 36000
  // to 72000. Both commands sit exactly on their cap and are accepted.
  EXPECT_EQ(run("wait 600")["frame"], 72000);
  EXPECT_FALSE(run("step 36001")["ok"]);
  EXPECT_FALSE(run("wait 601")["ok"]);
  // A finer step makes the same seconds more frames: the frame cap still holds.
  engine::DriveHost fine;
  // At 1 ms a step, "wait 100" needs 100000 frames: well under 600 seconds, yet over the 36000
  // frame cap. "wait 36" needs exactly 36000 and passes.
  fine.step_ns = engine::Time::to_nanos(0.001);
  // This second drive works on the same world, so any frame it ran would show in the frame count
  // that the fixture's own drive reports below.
  engine::Drive drive_ms(world, fine);
  Json a = Json::parse(drive_ms.execute("wait 100"));
  EXPECT_FALSE(a["ok"]);
  EXPECT_NE(a["error"].get<std::string>().find("36000 frames"), std::string::npos) << a;
  EXPECT_EQ(run("time")["frame"], 72000) << "a refused command runs no frame";
  EXPECT_TRUE(Json::parse(drive_ms.execute("wait 36"))["ok"]);
}

TEST_F(DriveTest, ScreenshotNamesMustSayPng) {
  engine::DriveHost host;
  std::vector<std::string> written;
  // Records each name that reaches the host. The list staying empty after the loop proves that bad
  // names are refused before the callback is called.
  host.screenshot = [&](const std::string& file) { return written.push_back(file), std::string(); };
  engine::Drive shots(world, host);
  for (const char* line : {"screenshot x.bmp", "screenshot shot.png.txt", "screenshot png", "screenshot .pn"}) {
    EXPECT_FALSE(Json::parse(shots.execute(line))["ok"]) << line;
  }
  EXPECT_TRUE(written.empty());
  // The extension is matched without regard to case, and the space stays part of the name, which
  // reaches the host unchanged.
  EXPECT_EQ(Json::parse(shots.execute("screenshot out/My Shot.PNG"))["file"], "out/My Shot.PNG");
  EXPECT_EQ(written, std::vector<std::string>{"out/My Shot.PNG"});
}

TEST_F(DriveTest, TimeMovesOnlyWithCommands) {
  EXPECT_EQ(run("time")["frame"], 0);
  EXPECT_EQ(run("step")["frame"], 1);
  EXPECT_EQ(run("step 29")["frame"], 30);
  // Adds 30 frames to the 30 already run. Frame 60 is then one full second of game time, which is
  // why the clock below reads 10:00:01.
  Json t = run("wait 0.5");
  EXPECT_EQ(t["frame"], 60) << "half a second at 1/60 s is exactly 30 frames";
  EXPECT_DOUBLE_EQ(t["time"].get<double>(), 1.0);
  EXPECT_EQ(run("time")["now"], "2026-03-01T10:00:01") << "the wall clock follows game time";
  EXPECT_EQ(run("clock add 86400")["now"], "2026-03-02T10:00:01");
  EXPECT_EQ(run("clock set 2027-01-01T00:00:00")["now"], "2027-01-01T00:00:00");
  // The clock runs on from the time it was set to, so two seconds of frames bring it to 00:00:02.
  run("wait 2");
  EXPECT_EQ(run("time")["now"], "2027-01-01T00:00:02");
}

TEST_F(DriveTest, PrefsKindsAndTextWithSpaces) {
  EXPECT_EQ(run("prefs get coinsValue"), Json::parse(R"({"ok":true,"key":"coinsValue","kind":"absent","value":null})"));
  EXPECT_EQ(run("prefs set coinsValue int 250")["value"], 250);
  EXPECT_EQ(run("prefs set ratio float 0.5")["value"], 0.5);
  // A text value is the rest of the line as it stands: the double space before "two" must survive.
  EXPECT_EQ(run("prefs set GameVersion text 1.0 beta  two")["value"], "1.0 beta  two");
  EXPECT_EQ(prefs.get_text("GameVersion"), "1.0 beta  two");
  // Three keys were set. Asking for coinsValue while it was absent did not create an entry of its
  // own.
  EXPECT_EQ(run("prefs dump")["prefs"].size(), 3u);
  EXPECT_EQ(run("prefs delete ratio")["kind"], "absent");
  EXPECT_FALSE(prefs.has_key("ratio"));
}

TEST_F(DriveTest, LogAnswersOnlyTheLinesSinceTheLastCall) {
  // Uses up whatever the setup has logged, so that the next answer holds just the two lines
  // written here.
  run("log");
  world.log().debug("one");
  world.log().error("two");
  Json lines = run("log")["lines"];
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], Json::parse(R"({"level":"error","text":"two"})"));
  EXPECT_TRUE(run("log")["lines"].empty());
}

TEST_F(DriveTest, QuitEndsTheRunLoop) {
  // The second "scene" comes after quit and must get no answer, so three input lines give two
  // output lines.
  std::istringstream in("scene\nquit\nscene\n");
  std::ostringstream out;
  drive->run(in, out);
  EXPECT_TRUE(drive->quit_requested());
  std::string first, second, third;
  std::istringstream lines(out.str());
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, third)) << "nothing after quit";
}

// A client waits for one answer per line: a blank line, or one of blanks only, gets its own.
TEST_F(DriveTest, EveryLineGetsExactlyOneAnswer) {
  std::istringstream in("scene\n\n \t\nbogus\nquit\n");
  std::ostringstream out;
  drive->run(in, out);
  std::vector<Json> answers;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
  ASSERT_EQ(answers.size(), 5u) << out.str();
  EXPECT_EQ(answers[1], Json::parse(R"({"ok":false,"error":"empty command"})"));
  EXPECT_EQ(answers[2], answers[1]);
  EXPECT_EQ(answers[4], Json::parse(R"({"ok":true})"));
}

// The whole binary: a value written in one process is there in the next, and a garbage store
// file is set aside with a log line while the game runs on defaults.
class DriveProcessTest : public ::testing::Test {
 protected:
  // Runs the binary once with the script as its standard input and returns its standard output.
  // Errors go to stderr.txt in the data folder, so they don't mix with the answers. The call
  // returns after pclose has waited for the process to end, so two calls in a row never overlap.
  static std::string run_game(const std::string& dir, const std::string& script, const std::string& args = "") {
    const std::string script_file = dir + "/script.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the shell opens it.
    std::ofstream(script_file) << script;
    const std::string cmd = (BinaryDir() / "poptoy").string() + " --headless --drive --data-dir " + dir + " " + args +
                            " < " + script_file + " 2>" + dir + "/stderr.txt";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
  // Skipping here keeps the test body from running when the binary has not been built. The process
  // id keeps the folders of concurrent test runs apart, and clearing the folder first removes
  // leftovers from an earlier run that had the same id.
  void SetUp() override {
    if (!std::filesystem::exists(BinaryDir() / "poptoy")) GTEST_SKIP() << "poptoy not built";
    dir = std::filesystem::temp_directory_path() / ("poptoy-drive-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// Settings sent first (the ads' fill, the clock) must come before anything runs: no frame runs
// before the first command, whatever the scene.
TEST_F(DriveProcessTest, NoFrameRunsBeforeTheFirstCommand) {
  // The last entry carries extra options along with the scene name. The shell splits the string at
  // its spaces, so they arrive as separate arguments.
  for (const char* scene : {"Home", "Gallery", "Main --category 2 --model 0"}) {
    const std::string out = run_game(dir.string(), "time\nads status\nquit\n", std::string("--scene ") + scene);
    EXPECT_NE(out.find(R"("frame":0)"), std::string::npos) << scene << ": " << out;
    EXPECT_NE(out.find(R"("requests":[])"), std::string::npos) << scene << ": no ad asked for yet: " << out;
  }
}

TEST_F(DriveProcessTest, AValueSurvivesARestart) {
  run_game(dir, "prefs set coinsValue int 250\nquit\n");
  std::string out = run_game(dir, "prefs get coinsValue\nquit\n");
  EXPECT_NE(out.find(R"({"ok":true,"key":"coinsValue","kind":"int","value":250})"), std::string::npos) << out;
}

TEST_F(DriveProcessTest, AGarbageStoreIsSetAsideAndTheGameRunsOnDefaults) {
  // Written before the first launch, so the game meets the bad file when it opens its store.
  std::ofstream(dir / "prefs.db") << "this is not a database at all, just some words";
  std::string out = run_game(dir, "scene\nprefs get coinsValue\nlog\nquit\n");
  EXPECT_NE(out.find(R"({"ok":true,"scene":"Home"})"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("kind":"absent")"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("level":"error")"), std::string::npos) << "the log tells what happened: " << out;
  bool set_aside = false;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // rfind from position 0 is a prefix test, so whatever suffix follows "prefs.db.corrupt" is
    // accepted.
    set_aside |= e.path().filename().string().rfind("prefs.db.corrupt", 0) == 0;
  }
  EXPECT_TRUE(set_aside);
}

// Two copies on one data folder would each overwrite the other's saves: the second is refused
// with a message and the first plays on.
TEST_F(DriveProcessTest, ASecondCopyOnTheSameDataFolderIsRefused) {
  GameProcess first({"--headless"}, dir);
  // A good answer proves that the first copy is up and using the folder before the second one
  // starts.
  ASSERT_TRUE(first.run("prefs set coinsValue int 250")["ok"]);
  // The second copy gets no commands, and its errors are folded into the pipe because the refusal
  // message is checked below. run_game would have sent them to a file and dropped the exit status.
  const std::string cmd =
      (BinaryDir() / "poptoy").string() + " --headless --drive --data-dir " + dir.string() + " </dev/null 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[1024];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("poptoy: another copy of the game (process "), std::string::npos) << out;
  EXPECT_EQ(first.run("prefs get coinsValue")["value"], 250);
}

}  // namespace
