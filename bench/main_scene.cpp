// The play scene with the largest toy of the catalog while a finger slides across it, through
// the real app (its services, scene and toy), at the default window size.
//
// BM_MainSlideHeadless: a whole frame of the headless app (input, update, tweens, routines): the
// engine's CPU per frame without drawing. Bar: under 0.5 ms.
// BM_MainSlideOffscreen/msaa:N: the same frame offscreen, with the UI painter and the renderer's
// submission in it; the wait for llvmpipe to finish the frame is reported apart as gpu_us. A
// second of frames is drawn first (the driver compiles its shaders at the first), then the
// benchmark runs as many frames as it needs, three times over.
// Both report the process's resident memory after the slide (bar: under 200 MB offscreen at
// every multisampling, under 40 MB headless), whole and its anonymous part: with a software
// rasterizer the driver's own code (LLVM) is resident too.
// BM_TouchToPixels: frames from a touch-down on a raised bubble to the first presented frame
// whose pixels at the bubble differ from the frame before the touch. Bar: the same frame (1) or
// the next (2).
// BM_MainWindowCpu: the game in a real window (an X server: scripts/bench.sh starts Xvfb when
// there is no display) at its own pace, in turns left untouched and played (a finger sliding over
// the toy row by row, popping), five seconds of wall time each (the untouched turn after four quiet seconds, when the
// idle rate has set in): the CPU seconds of the whole process (the rasterizer's threads
// included) over each turn, in cores, and untouched over played, each turn pair's ratio with
// min / median / max over three pairs; the frames each way ran per second, their CPU, and the
// share of them drawn whole (the rest only around the decorations that moved). Bar:
// untouched at most a fifth of played. The rasterizer's threads are fixed (LP_NUM_THREADS, 1
// unless set), so that its share does not depend on the machine's cores.
// BM_HomeWindowCpu: the home screen left alone in a window. Bar: near zero (a few hundredths of
// a core).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/identity.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/resources.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

namespace {

namespace fs = std::filesystem;
constexpr double kStep = 1.0 / 60.0;

// The toy with the most geometry: the largest model file of the catalog.
std::pair<int, int> LargestToy() {
  std::pair<int, int> best{0, 0};
  uintmax_t best_size = 0;
  const fs::path root = GameAssets() / "Prefabs";
  for (int c = 0; c < GlobalValues::kCategoryCount; ++c) {
    for (int m = 0; m < GlobalValues::totalModels[c]; ++m) {
      std::error_code ec;
      const uintmax_t size = fs::file_size(root / std::to_string(c) / (std::to_string(m) + ".glb"), ec);
      if (!ec && size > best_size) {
        best_size = size;
        best = {c, m};
      }
    }
  }
  return best;
}

struct Run {
  fs::path dir;
  std::unique_ptr<App> app;

  // `drive`: time moves by the benchmark's steps only and nothing waits for a display.
  explicit Run(Options::Backend backend, int msaa = 4, bool drive = true, const char* scene = "Main") {
    dir = fs::temp_directory_path() / ("poptoy-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Options o;
    o.backend = backend;
    o.drive = drive;
    o.msaa = msaa;
    o.scene = scene;
    if (o.scene == "Main") {
      auto [c, m] = LargestToy();
      o.category = c;
      o.model = m;
    }
    app = std::make_unique<App>(o, dir);
    if (!app->start()) app.reset();
  }
  ~Run() {
    app.reset();
    fs::remove_all(dir);
  }

  engine::Object* model() { return app->world().find("Model"); }
  engine::InputSystem& input() { return *app->world().service<engine::InputSystem>(); }
};

// A finger going left and right across the toy's middle, one step per frame.
glm::vec2 SlidePoint(int64_t frame) {
  const double t = static_cast<double>(frame % 120) / 120.0;
  const double x = 60.0 + 420.0 * (0.5 - 0.5 * std::cos(t * 2.0 * 3.14159265));
  const double y = 400.0 + 160.0 * static_cast<double>((frame / 120) % 2);
  return {static_cast<float>(x), static_cast<float>(y)};
}

// A finger playing the whole toy: across it row by row, a second a row, from the top of the
// toy to its bottom and back, so that it keeps finding bubbles still up (a side done, the toy
// raises them again).
glm::vec2 PlayPoint(int64_t frame) {
  const double t = static_cast<double>(frame % 60) / 60.0;
  const int64_t row = (frame / 60) % 20;
  const double x = 80.0 + 380.0 * (0.5 - 0.5 * std::cos(t * 2.0 * 3.14159265));
  const double y = 290.0 + 38.0 * static_cast<double>(row < 10 ? row : 19 - row);
  return {static_cast<float>(x), static_cast<float>(y)};
}

// Kilobytes of a "Name:" line of /proc/self/status, 0 when it is not there.
double StatusKb(const std::string& name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atof(line.c_str() + name.size() + 1);
  }
  return 0;
}

void Slide(benchmark::State& state, Options::Backend backend) {
  Run run(backend, backend == Options::Backend::Headless ? 0 : static_cast<int>(state.range(0)));
  if (!run.app) {
    state.SkipWithError("the app did not start");
    return;
  }
  const int64_t step = engine::Time::to_nanos(kStep);
  run.input().pointer_down(0, SlidePoint(0));
  int64_t frame = 0;
  // Warm-up: the first frames compile the driver's shaders and upload the toy.
  for (; frame < 60; ++frame) {
    run.input().pointer_move(0, SlidePoint(frame));
    run.app->frame(step);
  }
  if (auto* sdl = run.app->sdl()) sdl->renderer().finish();
  double gpu = 0;
  for (auto _ : state) {
    run.input().pointer_move(0, SlidePoint(++frame));
    run.app->frame(step);
    if (auto* sdl = run.app->sdl()) {
      state.PauseTiming();
      const auto t0 = std::chrono::steady_clock::now();
      sdl->renderer().finish();
      gpu += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      state.ResumeTiming();
    }
  }
  if (run.app->sdl()) state.counters["gpu_us"] = gpu / static_cast<double>(state.iterations());
  state.counters["rss_mb"] = StatusKb("VmRSS") / 1024.0;
  state.counters["rss_anon_mb"] = StatusKb("RssAnon") / 1024.0;
  auto [c, m] = LargestToy();
  state.SetLabel("toy " + std::to_string(c) + "/" + std::to_string(m));
}

void BM_MainSlideHeadless(benchmark::State& state) { Slide(state, Options::Backend::Headless); }
void BM_MainSlideOffscreen(benchmark::State& state) { Slide(state, Options::Backend::Offscreen); }

double PixelChange(const engine::Texture& a, const engine::Texture& b, glm::vec2 at) {
  double sum = 0;
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      const glm::vec4 d = a.get_pixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy) -
                          b.get_pixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
      sum += std::abs(d.r) + std::abs(d.g) + std::abs(d.b);
    }
  }
  return sum;
}

void BM_TouchToPixels(benchmark::State& state) {
  Run run(Options::Backend::Offscreen);
  if (!run.app || !run.app->sdl()) {
    state.SkipWithError("the app did not start offscreen");
    return;
  }
  const int64_t step = engine::Time::to_nanos(kStep);
  engine::World& world = run.app->world();
  for (int i = 0; i < 30; ++i) run.app->frame(step);  // the opening puff settles
  double frames_total = 0;
  int touches = 0;
  for (auto _ : state) {
    // The next raised bubble of the side in play, with its centre on screen.
    engine::Object* target = nullptr;
    for (auto& group : run.model()->children()) {
      for (auto& b : group->children()) {
        auto* r = b->get_component<engine::SkinnedMeshRenderer>();
        if (r && r->get_blend_shape_weight(0) < 1.0f && !target) target = b.get();
      }
    }
    if (!target) break;
    const auto map = engine::ScreenMapping::for_window(540, 960);
    const auto at = map.world_to_window(*engine::Camera::main(world), target->position());
    if (!at) break;
    const auto before = run.app->sdl()->renderer().capture();
    run.input().pointer_down(0, *at);
    int frames = 0;
    for (; frames < 10; ++frames) {
      run.app->frame(step);
      if (PixelChange(*before, *run.app->sdl()->renderer().capture(), *at) > 1.0) {
        ++frames;
        break;
      }
    }
    run.input().pointer_up(0, *at);
    for (int i = 0; i < 40; ++i) run.app->frame(step);
    frames_total += frames;
    ++touches;
  }
  state.counters["frames_to_pixels"] = touches ? frames_total / touches : 0;
}

}  // namespace

// Seconds of CPU the whole process has used, all its threads.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the app's window loop as App::run does, for `seconds` of real time, a finger playing the
// toy when `play`; answers the cores the process used meanwhile.
struct WindowUse {
  double cores = 0;
  double frames_per_second = 0;
  double cpu_ms_per_frame = 0;
  double whole = 0;  // the share of the frames drawn that were drawn whole (not around decorations)
};

WindowUse WindowCores(Run& run, double seconds, bool play, int64_t& frame) {
  using Clock = std::chrono::steady_clock;
  const double cpu0 = ProcessCpuSeconds();
  const uint64_t drawn0 = run.app->sdl()->renderer().frames_drawn();
  const glm::ivec2 window = run.app->sdl()->window_size();
  const int window_pixels = window.x * window.y;
  double whole = 0;
  const auto start = Clock::now();
  auto last = start;
  if (play) run.input().pointer_down(0, PlayPoint(frame));
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    if (play) run.input().pointer_move(0, PlayPoint(++frame));
    const auto now = Clock::now();
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
    last = now;
    const uint64_t before = run.app->sdl()->renderer().frames_drawn();
    run.app->frame(std::clamp<int64_t>(elapsed, engine::Time::to_nanos(0.001), engine::Time::to_nanos(0.1)));
    const engine::GlesRenderer& r = run.app->sdl()->renderer();
    if (r.frames_drawn() != before) whole += r.stats().pixels >= window_pixels;
  }
  if (play) run.input().pointer_up(0, PlayPoint(frame));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpu0;
  const auto drawn = static_cast<double>(run.app->sdl()->renderer().frames_drawn() - drawn0);
  return {cpu / wall, drawn / wall, drawn > 0 ? 1000.0 * cpu / drawn : 0.0, drawn > 0 ? whole / drawn : 0.0};
}

bool HasDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
  state.SkipWithError("no display: run under an X server (scripts/bench.sh starts Xvfb)");
  return false;
}

void BM_MainWindowCpu(benchmark::State& state) {
  if (!HasDisplay(state)) return;
  Run run(Options::Backend::Window, 4, false);
  if (!run.app || !run.app->sdl() || !run.app->sdl()->wait_open()) {
    state.SkipWithError("the window did not open");
    return;
  }
  // Played means popping: no full-screen ad after a few completed sides, no rating prompt.
  GlobalValues::Prefs().set_int(PrefKeys::removeAds, 1);
  GlobalValues::Prefs().set_int(PrefKeys::remindLater, 1);
  int64_t frame = 0;
  std::vector<double> untouched, played, ratio, untouched_fps, played_fps, untouched_ms, played_ms, untouched_whole,
      played_whole;
  for (auto _ : state) {
    // Left alone, the rate drops once only the decorations have moved for a few seconds.
    WindowCores(run, 4.0, false, frame);
    const WindowUse u = WindowCores(run, 5.0, false, frame);
    const WindowUse p = WindowCores(run, 5.0, true, frame);
    untouched.push_back(u.cores);
    played.push_back(p.cores);
    ratio.push_back(p.cores > 0 ? u.cores / p.cores : 0);
    untouched_fps.push_back(u.frames_per_second);
    played_fps.push_back(p.frames_per_second);
    untouched_ms.push_back(u.cpu_ms_per_frame);
    played_ms.push_back(p.cpu_ms_per_frame);
    untouched_whole.push_back(u.whole);
    played_whole.push_back(p.whole);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["untouched_cores"] = median(untouched);
  state.counters["played_cores"] = median(played);
  state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
  state.counters["ratio_median"] = median(ratio);
  state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
  state.counters["ratio_bar_0.2_holds"] = median(ratio) <= 0.2 ? 1 : 0;
  state.counters["untouched_fps"] = median(untouched_fps);
  state.counters["played_fps"] = median(played_fps);
  state.counters["untouched_whole_frames"] = median(untouched_whole);
  state.counters["played_whole_frames"] = median(played_whole);
  state.counters["untouched_ms_per_frame"] = median(untouched_ms);
  state.counters["played_ms_per_frame"] = median(played_ms);
  state.counters["llvmpipe_threads"] = std::atoi(std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "0");
}

void BM_HomeWindowCpu(benchmark::State& state) {
  if (!HasDisplay(state)) return;
  Run run(Options::Backend::Window, 4, false, "Home");
  if (!run.app || !run.app->sdl() || !run.app->sdl()->wait_open()) {
    state.SkipWithError("the window did not open");
    return;
  }
  int64_t frame = 0;
  double cores = 0;
  for (auto _ : state) {
    WindowCores(run, 4.0, false, frame);
    cores += WindowCores(run, 5.0, false, frame).cores;
  }
  state.counters["idle_cores"] = cores / static_cast<double>(state.iterations());
}

BENCHMARK(BM_MainSlideHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainSlideOffscreen)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("msaa")
    ->Arg(0)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_MainWindowCpu)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_HomeWindowCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TouchToPixels)->Unit(benchmark::kMillisecond)->Iterations(8);
int main(int argc, char** argv) {
  // llvmpipe reads it when the first context is made.
  setenv("LP_NUM_THREADS", "1", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
