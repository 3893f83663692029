// What the worker threads are worth: a category's gallery pictures prefetched as the list is
// built, then drawn, so the frame loop takes every one's pixels. With workers they decode beside
// the frame loop; with threads switched off (as in the browser) the frame loop decodes each
// itself when it first needs it. The reference is the same pictures decoded one by one with no
// prefetch at all, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/identity.h"
#include "platform/core/background.h"
#include "platform/render/resources.h"
#include "platform/render/texture.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> category_pictures() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(GameAssets() / "Images" / "0")) {
    if (e.path().extension() == ".png") files.push_back(e.path());
  }
  return files;
}

enum Mode : int { kWorkers, kNoThreads, kPlain };

void BM_CategoryPictures(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const std::vector<fs::path> files = category_pictures();
  if (files.empty()) {
    state.SkipWithError("no gallery pictures: build the assets first");
    return;
  }
  const bool threads_before = engine::threads_enabled();
  engine::set_threads_enabled(mode == kWorkers);
  for (auto _ : state) {
    std::vector<std::shared_ptr<engine::Texture>> textures;
    for (const fs::path& f : files) {
      textures.push_back(engine::Texture::load(f, nullptr));
      if (mode != kPlain) textures.back()->prefetch(true);
    }
    for (const auto& t : textures) {
      benchmark::DoNotOptimize(t->pixels().data());
      benchmark::DoNotOptimize(t->mipmaps().data());
    }
  }
  // Whatever the frames would have sliced is done: nothing is left for the next mode.
  engine::BackgroundWork::shared().run_slice(std::chrono::seconds(10));
  engine::set_threads_enabled(threads_before);
  state.SetLabel(mode == kWorkers     ? "prefetch, workers"
                 : mode == kNoThreads ? "prefetch, no threads"
                                      : "reference: plain decode");
  state.counters["pictures"] = static_cast<double>(files.size());
}
// Wall time and the frame loop's own CPU time, min / median / max over the repetitions; the
// workers' worth is the second: what the frame loop no longer does itself.
BENCHMARK(BM_CategoryPictures)
    ->Arg(kPlain)
    ->Arg(kWorkers)
    ->Arg(kNoThreads)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
