// The game binary under automation: `poptoy --drive ...` as a child process, one command in and
// one JSON answer out at a time, so a test can read the scene before it decides where to touch.
//
//   GameProcess game({"--offscreen", "--scene", "Main", "--category", "2", "--model", "0"}, dir);
//   nlohmann::json tree = game.run("tree Model 3");
//   game.run("down 270 480");
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/build_paths.h"
#include "support/scratch_dir.h"

extern char** environ;

class GameProcess {
 public:
  GameProcess(const std::vector<std::string>& args, const std::filesystem::path& data_dir) {
    // A game that ended itself (a quit button) closes its end of the pipe: writing to it then
    // must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    const std::string err = (data_dir / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> all{binary().string(), "--drive", "--data-dir", data_dir.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + all[0]);
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
  }
  ~GameProcess() { wait(); }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  static std::filesystem::path binary() { return BinaryDir() / "poptoy"; }

  // Ends the session (a `quit` unless the game ended itself) and answers how the process
  // ended: its exit status, or -1 when a signal ended it.
  int wait() {
    if (pid_ < 0) return status_;
    if (in_) {
      std::fputs("quit\n", in_);
      std::fclose(in_);
      in_ = nullptr;
    }
    if (out_) std::fclose(out_);
    out_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

  pid_t pid() const { return pid_; }
  // A command whose answer is left unread (the game may be busy with it for a while).
  void send(const std::string& command) {
    std::fputs((command + "\n").c_str(), in_);
    std::fflush(in_);
  }
  // How the process ended by itself within `seconds` (its exit status, or -1 after a signal),
  // or nullopt when it is still running then, and is killed.
  std::optional<int> ended_within(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        forget();
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    forget();
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

  // One command and its answer; an ended game answers {"ok":false,"error":"the game ended"}.
  nlohmann::json run(const std::string& command) {
    std::fputs((command + "\n").c_str(), in_);
    std::fflush(in_);
    std::string line;
    for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    if (line.empty()) return {{"ok", false}, {"error", "the game ended"}};
    return nlohmann::json::parse(line, nullptr, false);
  }

 private:
  void forget() {
    pid_ = -1;
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    in_ = out_ = nullptr;
  }

  pid_t pid_ = -1;
  int status_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

// A fresh data folder for one test of the binary, and the folder its screenshots are kept in.
struct GameFolders {
  std::filesystem::path data, shots;

  explicit GameFolders(const std::string& prefix) {
    namespace fs = std::filesystem;
    data = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
    shots = BinaryDir() / "screenshots";
    fs::create_directories(shots);
  }
};

// A test of the built game: skipped when the game is not built, with a fresh data folder of its
// own (`dir`, removed at the end, after the game) and the build's screenshot folder (`shots`).
class GameRunTest : public ::testing::Test {
 protected:
  explicit GameRunTest(std::string kind) : kind_(std::move(kind)) {}
  void SetUp() override {
    if (!std::filesystem::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
    dir = FreshTestDir(kind_);
    shots = BinaryDir() / "screenshots";
    std::filesystem::create_directories(shots);
  }
  void TearDown() override {
    game.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir, shots;
  std::unique_ptr<GameProcess> game;

 private:
  std::string kind_;
};
