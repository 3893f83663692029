// The game's entry point: the command line, the choice of backend and the frame loop.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/data_dir.h"
#include "app/options.h"
#include "platform/core/world.h"
#include "platform/drive/drive.h"
#include "platform/prefs/pref_store.h"
#include "scenes/Scenes.h"
#include "state/GlobalValues.h"

namespace {

std::atomic<bool> g_stop{false};

void on_signal(int) { g_stop = true; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "poptoy: %s\n", error.c_str());
    return 2;
  }
  Options opt = *parsed;
  if (opt.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (opt.scene == "Main" && !GlobalValues::IsInCatalog(*opt.category, *opt.model)) {
    if (*opt.category < 0 || *opt.category >= GlobalValues::kCategoryCount) {
      std::fprintf(stderr, "poptoy: there is no category %d (the categories are 0 to 6)\n", *opt.category);
    } else {
      std::fprintf(stderr, "poptoy: category %d (\"%s\") has models 0 to %d, not %d\n", *opt.category,
                   GlobalValues::categories[*opt.category].c_str(), GlobalValues::totalModels[*opt.category] - 1,
                   *opt.model);
    }
    return 2;
  }

  std::filesystem::path data_dir =
      !opt.data_dir.empty() ? std::filesystem::path(opt.data_dir) : opt.drive ? FreshTemporaryDataDir() : DefaultDataDir();
  if (std::string err = PrepareDataDir(data_dir); !err.empty()) {
    std::fprintf(stderr, "poptoy: %s\n", err.c_str());
    return 2;
  }

  engine::World world;
  const bool fixed_step = opt.drive || opt.backend == Options::Backend::Headless;
  if (fixed_step) {
    // Deterministic runs: the wall clock follows game time and the random numbers a fixed seed.
    world.set_clock(std::make_unique<engine::GameClock>(world.time(), engine::DateTime::system_now()));
    world.random().seed(1);
  } else {
    world.random().seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  }
  world.log().debug("data folder: " + data_dir.string());

  engine::PrefStore prefs(world.log());
  prefs.open(data_dir / "prefs.db");
  world.provide<engine::PrefStore>(&prefs);
  GlobalValues::UsePrefs(&prefs);

  RegisterScenes(world);
  if (opt.scene == "Main") {
    GlobalValues::currentCategory = *opt.category;
    GlobalValues::currentModel = *opt.model;
  }
  if (!world.has_scene(opt.scene)) {
    std::fprintf(stderr, "poptoy: the scene \"%s\" is not built yet\n", opt.scene.c_str());
    return 2;
  }
  world.load_scene_now(opt.scene);

  const int64_t step_ns = engine::Time::to_nanos(opt.step_seconds);
  if (opt.drive) {
    engine::DriveHost host;
    host.step_ns = step_ns;
    host.prefs = &prefs;
    engine::Drive drive(world, host);
    std::ios::sync_with_stdio(false);
    drive.run(std::cin, std::cout);
    return 0;
  }

  // A headless run without automation: the loop at real-time pace until interrupted.
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  auto next = std::chrono::steady_clock::now();
  while (!g_stop) {
    world.frame(step_ns);
    next += std::chrono::nanoseconds(step_ns);
    std::this_thread::sleep_until(next);
  }
  return 0;
}
