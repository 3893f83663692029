// Start-up of the game against bare SDL programs, each in a fresh process, measured in the same
// run and taken in turns, so that a busy moment of the machine falls on all alike: from spawning
// the process to its first frame on screen, as the parent sees it.
//
//   quad:  bench_startup_bare_quad, which links SDL and GL ES only, opens SDL's offscreen driver,
//          makes a GL ES 3.0 context, takes its one program from the binary it kept (or compiles
//          and keeps it), draws one textured quad, swaps and waits for it: the fair floor, since
//          a software rasterizer compiles its triangle set-up at any first draw.
//   clear: bench_startup_bare, the same but for the quad: it only clears (a second reference).
//   game:  the game itself, `poptoy --offscreen --ready-fd 3 --data-dir D`, which starts as a
//          player's game does (the saves, the sound, the renderer and its kept programs) into
//          "Home", and writes its byte once the first frame is drawn and finished.
//
// Each child writes one byte to a pipe on fd 3 and is then killed (the game's saves are written
// through at every change).
//
// BM_Startup: a player's second start and later (every child started once before timing, so
// that the data folder, the kept programs, the driver's shader cache and the page cache are
// warm). Reports the medians and game/quad (bar: at most 1.15) and game/clear.
// BM_FirstLaunch: the first start on an empty driver cache: every child of every turn gets a
// cache folder of its own (XDG_CACHE_HOME, where the driver keeps its shaders and the game its
// programs) and the game a new data folder. Bar: game/quad at most 1.6.
// BM_StartupWindow: the window start under X11 (skipped without a display): the game as it is,
// which forces EGL, against the game with SDL left to probe GLX first
// (SDL_VIDEO_X11_FORCE_EGL=0), with the quad program's window start as reference.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Env = std::vector<std::pair<std::string, std::string>>;

// Spawns argv with a pipe on fd 3 and the environment changed by `env`; answers seconds until
// its byte arrives, or a negative number when the child ended without one. The child is killed
// once it has answered.
double time_to_first_frame(std::vector<std::string> args, const Env& env = {}) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    const bool replaced =
        std::any_of(env.begin(), env.end(), [&](const auto& kv) { return var.rfind(kv.first + "=", 0) == 0; });
    if (!replaced) vars.push_back(var);
  }
  for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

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
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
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

fs::path scratch(const std::string& name) { return fs::path(POPTOY_BARE).parent_path() / name; }

std::vector<std::string> game_args(const fs::path& data, bool window = false) {
  std::vector<std::string> a = {POPTOY_GAME, "--ready-fd", "3", "--data-dir", data.string()};
  if (!window) a.insert(a.begin() + 1, "--offscreen");
  return a;
}

// Times the named runs in turns, `turns` times; answers each one's median in milliseconds, or
// an empty vector (and the state skipped) when a child could not show its frame.
struct Runner {
  std::string name;
  std::function<double()> run;
};

bool take_turns(benchmark::State& state, std::vector<Runner>& runners, std::vector<std::vector<double>>& times) {
  times.assign(runners.size(), {});
  for (auto _ : state) {
    for (size_t i = 0; i < runners.size(); ++i) {
      const double t = runners[i].run();
      if (t < 0) {
        state.SkipWithError(("the " + runners[i].name + " run could not show its first frame").c_str());
        return false;
      }
      times[i].push_back(t);
    }
    state.SetIterationTime(times.back().back());
  }
  for (size_t i = 0; i < runners.size(); ++i) state.counters[runners[i].name + "_ms"] = median(times[i]) * 1e3;
  return true;
}

// A cache folder of the benchmark's own (the driver's shaders, the game's kept programs), warmed
// by each child's first start: the user's own is shared with every other build of the game on
// the machine, whose other shaders replace the kept programs, so that a start timed there
// would often be a first one.
Env own_cache(const std::string& name) { return {{"XDG_CACHE_HOME", scratch(name).string()}}; }

void BM_Startup(benchmark::State& state) {
  const fs::path data = scratch("startup_data");
  const std::string kept = scratch("startup_quad.bin").string();
  const Env cache = own_cache("startup_cache");
  std::vector<Runner> runners = {
      {"quad",
       [&] {
         return time_to_first_frame({POPTOY_BARE_QUAD, "3", kept}, cache);
       }},
      {"clear",
       [&] {
         return time_to_first_frame({POPTOY_BARE, "3"}, cache);
       }},
      {"game", [&] { return time_to_first_frame(game_args(data), cache); }},
  };
  for (Runner& r : runners) {
    if (r.run() < 0) {
      state.SkipWithError(("the " + r.name + " run could not show its first frame offscreen").c_str());
      return;
    }
  }
  std::vector<std::vector<double>> t;
  if (!take_turns(state, runners, t)) return;
  state.counters["ratio"] = median(t[2]) / median(t[0]);
  state.counters["ratio_clear"] = median(t[2]) / median(t[1]);
  state.SetLabel("ratio = game/quad, bar 1.15");
}
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FirstLaunch(benchmark::State& state) {
  const fs::path root = scratch("first_launch");
  int turn = 0;
  // A cache folder of its own for every child: nothing of an earlier start is there.
  auto fresh = [&](const std::string& who) {
    const fs::path dir = root / (who + std::to_string(++turn));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  };
  std::vector<Runner> runners = {
      {"quad",
       [&] {
         const fs::path cache = fresh("quad");
         return time_to_first_frame({POPTOY_BARE_QUAD, "3", (cache / "quad.bin").string()},
                                    {{"XDG_CACHE_HOME", cache.string()}});
       }},
      {"clear",
       [&] {
         return time_to_first_frame({POPTOY_BARE, "3"}, {{"XDG_CACHE_HOME", fresh("clear").string()}});
       }},
      {"game",
       [&] {
         const fs::path dir = fresh("game");
         return time_to_first_frame(game_args(dir / "data"), {{"XDG_CACHE_HOME", (dir / "cache").string()}});
       }},
  };
  std::vector<std::vector<double>> t;
  const bool ok = take_turns(state, runners, t);
  fs::remove_all(root);
  if (!ok) return;
  state.counters["ratio"] = median(t[2]) / median(t[0]);
  state.counters["ratio_clear"] = median(t[2]) / median(t[1]);
  state.SetLabel("ratio = game/quad, bar 1.6");
}
BENCHMARK(BM_FirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_StartupWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display: run under an X server (scripts/bench.sh starts Xvfb)");
    return;
  }
  const fs::path data = scratch("startup_window_data");
  const std::string kept = scratch("startup_quad_window.bin").string();
  const Env cache = own_cache("startup_window_cache");
  Env glx_first = cache;
  glx_first.emplace_back("SDL_VIDEO_X11_FORCE_EGL", "0");
  std::vector<Runner> runners = {
      {"quad",
       [&] {
         return time_to_first_frame({POPTOY_BARE_QUAD, "3", kept, "window"}, cache);
       }},
      {"glx_first", [&] { return time_to_first_frame(game_args(data, true), glx_first); }},
      {"game", [&] { return time_to_first_frame(game_args(data, true), cache); }},
  };
  for (Runner& r : runners) {
    if (r.run() < 0) {
      state.SkipWithError(("the " + r.name + " run could not show its first frame in a window").c_str());
      return;
    }
  }
  std::vector<std::vector<double>> t;
  if (!take_turns(state, runners, t)) return;
  state.counters["ratio"] = median(t[2]) / median(t[0]);
  state.counters["egl_saves_ms"] = (median(t[1]) - median(t[2])) * 1e3;
}
BENCHMARK(BM_StartupWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
