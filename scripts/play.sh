#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it in a window. Arguments go to the game
# (for example: scripts/play.sh --scene Main --category 0 --model 0).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/poptoy "$@"
