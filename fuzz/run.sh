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
# and makes the script fail. FUZZ_JOBS=N runs N processes per target. The targets run side by
# side, as many at once as there are cores for their processes (each still gets its whole
# time, on a core of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(model stored_date drive)
jobs=${FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${BUILD_JOBS:-8}" >/dev/null

# Every target's seeds and folders first; then the runs, each reporting into its own log.
for t in "${targets[@]}"; do
  [ -x "build-fuzz/fuzz/fuzz_$t" ] || { echo "fuzz: no target \"$t\" (model, stored_date, drive)"; exit 2; }
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t"
  if [ "$t" = model ]; then
    [ -d build/assets/Prefabs ] || { echo "fuzz: no models in build/assets/Prefabs; build the default preset first"; exit 2; }
    # libFuzzer reads one folder level: the models of every category go into one seed folder.
    mkdir -p build-fuzz/seeds/model
    for f in build/assets/Prefabs/*/*.glb; do
      cp -u "$f" "build-fuzz/seeds/model/$(basename "$(dirname "$f")")-$(basename "$f")"
    done
  fi
done

seeds_of() {
  if [ "$1" = model ]; then echo build-fuzz/seeds/model; else echo "fuzz/seeds/$1"; fi
}
# One target for the given time; its exit status says whether it stayed clean.
run_target() {
  local t=$1 artifacts=build-fuzz/artifacts/$1
  local parallel=()
  [ "$jobs" -le 1 ] || parallel=(-jobs="$jobs" -workers="$jobs")
  # From the artifacts folder, where parallel jobs leave their fuzz-N.log files.
  (cd "$artifacts" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$OLDPWD/build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
      "${parallel[@]}" -artifact_prefix=./ "$OLDPWD/build-fuzz/corpus/$t" "$OLDPWD/$(seeds_of "$t")") \
      >"$artifacts/last-run.log" 2>&1
}

cores=$(nproc)
at_once=$(( cores / jobs ))
[ "$at_once" -ge 1 ] || at_once=1
declare -A pid_of
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzz: $t for ${seconds}s"
  run_target "$t" &
  pid_of[$t]=$!
  running=$((running + 1))
done

failed=()
for t in "${targets[@]}"; do
  log=$PWD/build-fuzz/artifacts/$t/last-run.log
  if wait "${pid_of[$t]}"; then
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
