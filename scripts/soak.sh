#!/usr/bin/env bash
# Builds the sanitizer build (and the default one, whose assets it reads) and plays the game at
# random through --drive under it for a given time, reporting crashes, sanitizer lines and the
# resident memory over time (scripts/soak.py does the playing; its --help tells the options).
#
#   scripts/soak.sh            # 15 minutes
#   scripts/soak.sh 3600 --seed 7
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-900}
shift || true
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${BUILD_JOBS:-8}" >/dev/null
cmake --preset asan >/dev/null
cmake --build --preset asan -j "${BUILD_JOBS:-8}" --target poptoy >/dev/null
exec python3 scripts/soak.py --binary build-asan/poptoy --seconds "$seconds" "$@"
