#!/usr/bin/env bash
# Builds the browser version of the game into build-web/: the libraries' sysroot first (once,
# kept under ~/.cache/poptoy), the native build's generated assets, then the page.
#   usage: scripts/web-build.sh        (POPTOY_JOBS caps the parallelism, default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${POPTOY_JOBS:-3}
sysroot=$(scripts/web-sysroot.sh "$jobs" | tail -1)
export POPTOY_WEB_SYSROOT=$sysroot
# emcc's JS optimizer needs Debian's acorn, which a Node.js from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The assets are the native generators' output (the same files the desktop game reads).
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target assets

cmake --preset web -DPOPTOY_WEB_SYSROOT="$sysroot" >/dev/null
cmake --build --preset web -j "$jobs"
echo "web-build: the page is in build-web/ (index.html)"
