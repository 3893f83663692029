#!/usr/bin/env bash
# Sets up the machine, builds the game and its tests, and runs every test: the default build
# first (it also generates the assets), then the sanitizer build, then each fuzz target for a
# short while so that a regression shows (fuzz/run.sh runs them longer), then the browser build
# played as a phone in headless chromium (web/tests/). The kill campaign (scripts/killtest.py)
# and the ad campaign (scripts/adtest.py, under the sanitizer build) run briefly after their
# builds; the README says how to run them long.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step's wall time, printed at the end (also when a step fails).
timings=()
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%-16s %4d s' "$name" $((SECONDS - start)))")
}
report() {
  [ ${#timings[@]} -gt 0 ] || return 0
  echo "test: time per step"
  printf '  %s\n' "${timings[@]}"
  printf '  %-16s %4d s\n' total "$SECONDS"
}
trap report EXIT

step setup scripts/setup.sh
# POPTOY_JOBS caps the build's and the tests' parallelism (default: every core).
jobs=${POPTOY_JOBS:-$(nproc)}

cmake --preset default >/dev/null
step build cmake --build --preset default -j "$jobs"
step ctest ctest --preset default ${POPTOY_JOBS:+-j "$POPTOY_JOBS"}
step killtest python3 scripts/killtest.py --binary build/poptoy --kills "${POPTOY_KILLS:-60}"

if [ "${POPTOY_SKIP_ASAN:-0}" != "1" ]; then
  cmake --preset asan >/dev/null
  step asan-build cmake --build --preset asan -j "$jobs"
  step asan-ctest ctest --preset asan ${POPTOY_JOBS:+-j "$POPTOY_JOBS"}
  step adtest python3 scripts/adtest.py --binary build-asan/poptoy --actions "${POPTOY_AD_ACTIONS:-300}"
else
  step adtest python3 scripts/adtest.py --binary build/poptoy --actions "${POPTOY_AD_ACTIONS:-300}"
fi

if [ "${POPTOY_SKIP_FUZZ:-0}" != "1" ]; then
  step fuzz fuzz/run.sh "${POPTOY_FUZZ_SECONDS:-20}"
fi

if [ "${POPTOY_SKIP_WEB:-0}" != "1" ]; then
  step web-build env POPTOY_JOBS="$jobs" scripts/web-build.sh
  # Every *.test.mjs there, one at a time: each starts its own browser, and SwiftShader takes
  # every core.
  step browser-tests bash -c 'cd web/tests && node --test --test-concurrency=1'
fi
