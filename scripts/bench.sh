#!/usr/bin/env bash
# Builds the default preset and runs every benchmark (or those named: scripts/bench.sh tween).
# The figures are only comparable on a quiet machine; pin a core with taskset for the CPU ones.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
for b in build/bench/bench_*; do
  name=${b##*/bench_}
  if [ $# -gt 0 ] && [[ ! " $* " =~ " $name " ]]; then continue; fi
  echo "== $name"
  "$b"
done
