#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent and quiet when all is there.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libvorbis-dev
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  fonts-comfortaa fonts-dejavu-core
  libglm-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev
  libtinygltf-dev nlohmann-json3-dev libstb-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth python3 ccache lld
  chromium
  emscripten node-acorn tcl dpkg-dev fonttools
)
# (The browser build: emscripten, with Debian's acorn for its JS optimizer; tclsh and dpkg-dev
# build its libraries from Debian's source packages, see web-sysroot.sh; fonttools fits the
# fonts for the page.)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The tests run the Khronos glTF validator under node; a machine that already has node and npm
# (from any source) keeps them.
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "setup: done"
fi

# The browser tests' driver, pinned by web/tests/package-lock.json: playwright-core alone, which
# drives Debian's chromium and downloads no browser of its own.
web_tests="$(dirname "$0")/../web/tests"
if [ ! -f "$web_tests/node_modules/playwright-core/package.json" ]; then
  echo "setup: installing playwright-core for the browser tests"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

# The validator itself, pinned by tools/validate/package-lock.json, into tools/validate/node_modules.
validate="$(dirname "$0")/../tools/validate"
if [ ! -f "$validate/node_modules/gltf-validator/package.json" ]; then
  echo "setup: installing the glTF validator"
  (cd "$validate" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
