// The tween service's per-frame cost with many tweens running, and the heap allocations made by
// starting one. Bars: at most 10 ns per active tween per frame; no allocation per tween started
// once the pool is warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/tween/tween.h"

#include "alloc_counter.h"

namespace {

constexpr int64_t kStep = engine::Time::to_nanos(1.0 / 60);

// Receives the per-update value of value tweens, the way a bubble drives its blend shape.
class Sink : public engine::Component {
 public:
  float last = 0;
  void take(float v) { last = v; }
  void done() { ++completions; }
  int completions = 0;
};

enum Kind : int { kScale, kMove, kRotate, kValue, kMixed };

const char* kind_name(int kind) {
  switch (kind) {
    case kScale: return "scale";
    case kMove: return "move";
    case kRotate: return "rotate";
    case kValue: return "value+callback";
    default: return "mixed";
  }
}

// A world of `n` objects, half of them children, each with one long running tween.
struct Scene {
  explicit Scene(int n, int kind) {
    world.log().set_echo(false);
    sink = &world.create_object("Sink").add_component<Sink>();
    engine::Object* parent = &world.create_object("Canvas");
    for (int i = 0; i < n; ++i) {
      engine::Object& o = (i % 2) ? parent->create_child("Bubble") : world.create_object("Bubble");
      objects.push_back(&o);
      start(o, (kind == kMixed) ? i % 4 : kind, 1000.0f);
    }
  }
  engine::TweenId start(engine::Object& o, int kind, float duration) {
    auto& tw = world.tweens();
    const engine::TweenOptions options{.duration = duration, .on_complete = engine::TweenCall::to<&Sink::done>(sink)};
    switch (kind) {
      case kScale: return tw.scale(o, glm::vec3(2.0f), options);
      case kMove: return tw.move(o, glm::vec3(1, 2, 3), options);
      case kRotate: return tw.rotate(o, glm::vec3(0, 180, 0), options);
      default: {
        engine::TweenOptions value = options;
        value.on_update = engine::TweenUpdate::to<&Sink::take>(sink);
        return tw.value(o, 0, 100, value);
      }
    }
  }
  engine::World world;
  Sink* sink = nullptr;
  std::vector<engine::Object*> objects;
};

// One frame of the tween service with `n` tweens running.
void BM_TweenUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  Scene scene(n, kind);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.world.time().advance(kStep);
    scene.world.tweens().update();
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  benchmark::DoNotOptimize(scene.sink->last);
  state.SetLabel(std::string(kind_name(kind)) + ", ns per tween per frame (bar 10)");
  // A plain number in nanoseconds (a rate counter would print seconds with an SI prefix).
  state.counters["ns_per_tween"] = ns / (static_cast<double>(state.iterations()) * static_cast<double>(n));
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Five repetitions, reported as their min, median and max.
BENCHMARK(BM_TweenUpdate)
    ->ArgsProduct({{10000}, {kScale, kMove, kRotate, kValue, kMixed}})
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->ReportAggregatesOnly(true);

// Starting `n` tweens that replace running ones (a press every frame on every bubble), then
// letting `n` fresh ones run out: the allocations of each start are counted once the pool is warm.
void BM_TweenStart(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  Scene scene(n, kind);
  auto cycle = [&] {
    int i = 0;
    for (engine::Object* o : scene.objects) scene.start(*o, kind == kMixed ? i++ % 4 : kind, 0.5f);
    // The tweens run out and complete; their places go back to the pool.
    for (int f = 0; f < 31; ++f) {
      scene.world.time().advance(kStep);
      scene.world.tweens().update();
    }
    for (engine::Object* o : scene.objects) scene.start(*o, kind == kMixed ? i++ % 4 : kind, 0.5f);
  };
  cycle();  // warms the pool and its free list
  uint64_t allocations = 0;
  uint64_t started = 0;
  for (auto _ : state) {
    const uint64_t before = bench::g_allocations;
    cycle();
    allocations += bench::g_allocations - before;
    started += 2 * static_cast<uint64_t>(n);
  }
  state.SetLabel(kind_name(kind));
  state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(started);
  state.counters["completions"] = scene.sink->completions;
}
BENCHMARK(BM_TweenStart)->ArgsProduct({{10000}, {kScale, kValue, kMixed}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
