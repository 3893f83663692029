// The cost of one committed preference write (an upsert that is in the file when the call
// returns), and of the per-frame read it is paired with. Bar: a write under 0.1 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh scratch folder holding a game's worth of keys (about 200).
class ScratchStore {
 public:
  ScratchStore() : prefs_(log_) {
    log_.set_echo(false);
    std::string pattern = (fs::temp_directory_path() / "poptoy-bench-prefs-XXXXXX").string();
    // Should the folder not be made, open() falls back to memory and the write benchmarks skip.
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    prefs_.open(dir_.empty() ? fs::path() : dir_ / "prefs.db");
    for (int c = 0; c < 7; ++c) {
      for (int k = 0; k < 24; ++k) prefs_.set_int("U" + std::to_string(c) + "-" + std::to_string(k), k % 2);
    }
    prefs_.set_int("coinsValue", 200);
    prefs_.set_text("GameVersion", "1.0");
    prefs_.set_text("lastSpinTime", "2026-12-23T04:07:33");
  }
  ~ScratchStore() {
    prefs_.open_in_memory();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  engine::PrefStore& prefs() { return prefs_; }
  // A write benchmark on a store that fell back to memory would measure nothing.
  bool writable_or_skip(benchmark::State& state) {
    if (!prefs_.writable()) state.SkipWithError("the scratch store is not writable");
    return prefs_.writable();
  }

 private:
  engine::Log log_;
  fs::path dir_;
  engine::PrefStore prefs_;
};

void BM_SetIntCommitted(benchmark::State& state) {
  ScratchStore store;
  if (!store.writable_or_skip(state)) return;
  int coins = 0;
  for (auto _ : state) store.prefs().set_int("coinsValue", ++coins);  // a new value every time
}
BENCHMARK(BM_SetIntCommitted)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SetTextCommitted(benchmark::State& state) {
  ScratchStore store;
  if (!store.writable_or_skip(state)) return;
  int second = 0;
  for (auto _ : state) {
    second = (second + 1) % 60;
    store.prefs().set_text("lastSpinTime",
                           "2026-12-23T04:07:" + std::string(second < 10 ? "0" : "") + std::to_string(second));
  }
}
BENCHMARK(BM_SetTextCommitted)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GetInt(benchmark::State& state) {
  ScratchStore store;
  for (auto _ : state) benchmark::DoNotOptimize(store.prefs().get_int("coinsValue", 200));
}
BENCHMARK(BM_GetInt)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
