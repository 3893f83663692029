// Start-up of the game against a bare SDL program, each in a fresh process, measured in the same
// run: from spawning the process to its first frame on screen, as the parent sees it.
//
//   bare: bench_startup_bare, which links SDL and GL ES only, opens SDL's offscreen driver, makes
//         a GL ES 3.0 context, clears and swaps one frame and waits for it.
//   game: the game itself, `poptoy --offscreen --ready-fd 3 --data-dir D`, which starts as a
//         player's game does (the saves, the sound, the renderer and its kept programs) into
//         "Home", and writes its byte once the first frame is drawn and finished.
//
// Each child writes one byte to a pipe on fd 3; the game is then killed (its saves are written
// through at every change). Both are started once before timing, so that the data folder, the
// kept programs and the page cache are those of a player's second start and later.
//
// BM_Startup reports both medians and their ratio (bar: at most 1.2).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Spawns argv with a pipe on fd 3; answers seconds until its byte arrives, or a negative number
// when the child ended without one. The child is killed once it has answered.
double time_to_first_frame(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In this order: the read end may itself be fd 3.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  if (fds[1] != 3) posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  char byte = 0;
  const ssize_t got = read(fds[0], &byte, 1);
  const auto end = std::chrono::steady_clock::now();
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (got != 1) return -1;
  return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_Startup(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::path(POPTOY_BARE).parent_path() / "startup_data";
  const std::vector<std::string> bare = {POPTOY_BARE, "3"};
  const std::vector<std::string> game = {POPTOY_GAME, "--offscreen", "--ready-fd", "3", "--data-dir", data.string()};
  if (time_to_first_frame(bare) < 0 || time_to_first_frame(game) < 0) {
    state.SkipWithError("a child could not show its first frame offscreen");
    return;
  }
  std::vector<double> bare_s, game_s;
  for (auto _ : state) {
    // Taken in turns, so that a busy moment of the machine falls on both alike.
    const double b = time_to_first_frame(bare);
    const double g = time_to_first_frame(game);
    if (b < 0 || g < 0) {
      state.SkipWithError("a child could not show its first frame offscreen");
      return;
    }
    bare_s.push_back(b);
    game_s.push_back(g);
    state.SetIterationTime(g);
  }
  state.counters["bare_ms"] = median(bare_s) * 1e3;
  state.counters["game_ms"] = median(game_s) * 1e3;
  state.counters["ratio"] = median(game_s) / median(bare_s);
}
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
