// SIGTERM, SIGINT and SIGHUP end the game promptly, wherever it is (waiting for a drive line, in
// the middle of a long command, in a player's frame loop), with the store saved and closed.
#include <gtest/gtest.h>

#include <spawn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class StopSignals : public GameRunTest {
 protected:
  StopSignals() : GameRunTest("signals") {}

  // A closed store leaves no write-ahead log beside its file, and keeps what was written.
  void expect_store_closed_with(int coins) {
    EXPECT_FALSE(fs::exists(dir / "prefs.db-wal")) << "the store was not closed";
    GameProcess next({"--headless"}, dir);
    EXPECT_EQ(next.run("prefs get coinsValue")["value"], coins);
  }
};

TEST_F(StopSignals, EachEndsADriveSessionWaitingForItsNextLine) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    GameProcess game({"--headless"}, dir);
    ASSERT_TRUE(game.run("prefs set coinsValue int " + std::to_string(200 + signal))["ok"]);
    ::kill(game.pid(), signal);
    EXPECT_EQ(game.ended_within(10), 0) << "still running 10 s after the signal, or ended badly";
    expect_store_closed_with(200 + signal);
  }
}

TEST_F(StopSignals, ALongCommandEndsAtTheSignal) {
  GameProcess game({"--offscreen"}, dir);
  ASSERT_TRUE(game.run("prefs set coinsValue int 230")["ok"]);
  game.send("wait 600");  // ten minutes of frames
  game.send("prefs set coinsValue int 999");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(game.pid(), SIGTERM);
  EXPECT_EQ(game.ended_within(10), 0);
  expect_store_closed_with(230);
}

TEST_F(StopSignals, APlayersRunEndsAtTheSignal) {
  const std::string bin = GameProcess::binary().string(), data = dir.string();
  std::vector<std::string> args{bin, "--headless", "--data-dir", data};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Until the store is open and the menu runs.
  for (int i = 0; i < 500 && !fs::exists(dir / "prefs.db-wal"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGTERM);
  int status = 0;
  bool ended = false;
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !(ended = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "still running 10 s after SIGTERM";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(fs::exists(dir / "prefs.db-wal")) << "the store was not closed";
}

}  // namespace
