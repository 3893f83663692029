// The sanitizer build's offscreen runs leave nothing of SDL's behind: the game shuts SDL down at
// exit and lets go of what SDL keeps for each of its own threads. (What the GL driver keeps,
// a library unloaded by the time the leak check runs, is not the game's to free.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;

TEST(CleanExit, AnOffscreenRunLeavesNoneOfSdlsMemory) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "leaks are looked for in the sanitizer build";
#endif
  if (!fs::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
  const GameFolders folders("poptoy-clean-exit-");
  // The suite turns leak detection off for its own processes; this run wants it.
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
  EXPECT_TRUE(code == 0 || err.find("LeakSanitizer") != std::string::npos) << "status " << code << "\n" << err;
  EXPECT_EQ(err.find("libSDL2"), std::string::npos) << err;
  fs::remove_all(folders.data);
}

}  // namespace
