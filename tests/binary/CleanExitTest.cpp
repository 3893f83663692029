// The sanitizer build's offscreen runs end clean, leak check on: the game shuts SDL down at exit,
// lets go of what SDL keeps for each of its own threads, and keeps the GL driver loaded so the
// leak check sees that the driver's own state is still held.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;

TEST(CleanExit, AnOffscreenRunOfTheSanitizerBuildEndsWithNoLeak) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "leaks are looked for in the sanitizer build";
#endif
  if (!fs::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
  const GameFolders folders("poptoy-clean-exit-");
  // Whatever the suite's own setting, this run checks for leaks.
  const char* before = std::getenv("ASAN_OPTIONS");
  const std::string kept = before ? before : "";
  setenv("ASAN_OPTIONS", "detect_leaks=1", 1);
  int code = -1;
  {
    GameProcess game({"--offscreen"}, folders.data);
    EXPECT_TRUE(game.run("step 3")["ok"]);
    code = game.wait();
  }
  if (before) {
    setenv("ASAN_OPTIONS", kept.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  std::ifstream in(folders.data / "stderr.txt");
  const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
  fs::remove_all(folders.data);
}

}  // namespace
