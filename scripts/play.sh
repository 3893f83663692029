#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it in a window. Arguments go to the game
# (for example: scripts/play.sh --scene Main --category 0 --model 0).
#
# scripts/play.sh --web builds the browser version instead and serves build-web/ on this machine
# at a port it prints (--port N picks one; --lan listens on every interface, for a phone on the
# same network).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ "${1:-}" = "--web" ]; then
  shift
  for arg in "$@"; do
    case "$arg" in
      --port|--lan|[0-9]*) ;;
      *) echo "play.sh --web: unknown option $arg (it takes --port N and --lan)" >&2; exit 2 ;;
    esac
  done
  scripts/web-build.sh
  echo "play.sh: open the address below in a browser (Ctrl+C stops the server)"
  exec python3 web/serve.py build-web "$@"
fi
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/poptoy "$@"
