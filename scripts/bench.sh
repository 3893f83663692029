#!/usr/bin/env bash
# Builds the default preset and runs every benchmark (or those named: scripts/bench.sh tween),
# then the install's size. The window benchmarks need an X server: without a display they run
# under Xvfb. The figures are only comparable on a quiet machine; each benchmark measures its
# references in the same run, in turns, so read the ratios first.
#
# POPTOY_JOBS caps the build's parallelism (default: every core); the benchmarks themselves
# run one at a time.
#
# scripts/bench.sh --web measures the browser build in headless chromium as a phone instead,
# beside a bare page built the same way that draws one textured quad, and beside the native
# build's frame (web/tests/bench.mjs says what each figure is).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=${POPTOY_JOBS:-$(nproc)}
if [ "${1:-}" = "--web" ]; then
  shift
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$jobs" --target bench_main_scene
  POPTOY_JOBS=$jobs scripts/web-build.sh
  exec node web/tests/bench.mjs "$@"
fi
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
run() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}
for b in build/bench/bench_*; do
  name=${b##*/bench_}
  case "$name" in startup_bare*) continue ;; esac
  if [ $# -gt 0 ] && [[ ! " $* " =~ " $name " ]]; then continue; fi
  echo "== $name"
  run "$b"
done
if [ $# -eq 0 ] || [[ " $* " =~ " install " ]]; then
  # The stripped binary and every asset, as `cmake --install` lays them out. Bar: at most 6.5 MB.
  echo "== install"
  dir=$(mktemp -d)
  cmake --install build --strip --prefix "$dir" >/dev/null
  bytes=$(du -sb "$dir" | cut -f1)
  music=$(du -sb "$dir/assets/Sounds/music.ogg" | cut -f1)
  models=$(du -sb "$dir/assets/Prefabs" | cut -f1)
  binary=$(du -sb "$dir/poptoy" | cut -f1)
  echo "install_bytes=$bytes ($(awk "BEGIN {printf \"%.2f\", $bytes / 1e6}") MB, bar 6.5 MB; the binary $binary bytes, the models $models, the music loop $music)"
  rm -rf "$dir"
fi
