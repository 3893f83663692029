#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset) and runs each for a given time.
#
#   fuzz/run.sh                     # every target for 20 seconds
#   fuzz/run.sh 600                 # every target for ten minutes
#   fuzz/run.sh 3600 model drive    # some targets for an hour each
#
# The models are seeded from the generated assets (build/assets/Prefabs: build the default
# preset first), the others from fuzz/seeds/. What a run finds new stays in
# build-fuzz/corpus/TARGET and seeds the next run. A crash, a sanitizer report or an input
# slower than 10 seconds stops that target, leaves the input in build-fuzz/artifacts/TARGET/
# and makes the script fail. FUZZ_JOBS=N runs N processes per target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(model stored_date drive)
jobs=${FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${BUILD_JOBS:-8}" >/dev/null

failed=()
for t in "${targets[@]}"; do
  bin=build-fuzz/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz: no target \"$t\" (model, stored_date, drive)"; exit 2; }
  corpus=build-fuzz/corpus/$t
  artifacts=build-fuzz/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  seeds=fuzz/seeds/$t
  if [ "$t" = model ]; then
    seeds=build/assets/Prefabs
    [ -d "$seeds" ] || { echo "fuzz: no models in $seeds; build the default preset first"; exit 2; }
    # libFuzzer reads one folder level: the models of every category go into one seed folder.
    mkdir -p build-fuzz/seeds/model
    for f in "$seeds"/*/*.glb; do
      cp -u "$f" "build-fuzz/seeds/model/$(basename "$(dirname "$f")")-$(basename "$f")"
    done
    seeds=build-fuzz/seeds/model
  fi
  echo "fuzz: $t for ${seconds}s"
  log=$PWD/$artifacts/last-run.log
  parallel=()
  [ "$jobs" -le 1 ] || parallel=(-jobs="$jobs" -workers="$jobs")
  # From the artifacts folder, where parallel jobs leave their fuzz-N.log files.
  if (cd "$artifacts" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$OLDPWD/$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
      "${parallel[@]}" -artifact_prefix=./ "$OLDPWD/$corpus" "$OLDPWD/$seeds") >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" | sed "s/^/fuzz: $t /" || true
  else
    echo "fuzz: $t FAILED; the report is in $log:"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written|deadly signal" "$log" | head -20 || tail -20 "$log"
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all clean"
