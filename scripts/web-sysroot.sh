#!/usr/bin/env bash
# Builds the C and C++ libraries the game links (SDL2, SDL2_mixer with Ogg Vorbis, SDL2_ttf with
# FreeType and HarfBuzz, SQLite, zlib) for WebAssembly with Debian's emscripten, from Debian's own
# source packages, into a static sysroot kept outside the tree:
#   ~/.cache/poptoy/web-sysroot-<first 12 hex digits of this script's sha256>
# A second run finds it there and costs nothing. Prints the sysroot's path as its last line.
#   usage: scripts/web-sysroot.sh [JOBS]       (POPTOY_CACHE moves ~/.cache/poptoy)
# The toolchain and the host tools come from scripts/setup.sh.
set -euo pipefail
jobs=${1:-${POPTOY_JOBS:-3}}
self=$(realpath "${BASH_SOURCE[0]}")
hash=$(sha256sum "$self" | cut -c1-12)
cache=${POPTOY_CACHE:-$HOME/.cache/poptoy}
final=$cache/web-sysroot-$hash
mkdir -p "$cache"

if [ -f "$final/.complete" ]; then echo "$final"; exit 0; fi

# Two builds started together (the game's and a test's) build once: the second waits here.
exec 9>"$cache/web-sysroot-$hash.lock"
flock 9
if [ -f "$final/.complete" ]; then echo "$final"; exit 0; fi

work=$cache/web-work-$hash
rm -rf "$work" "$final"
src=$work/src bld=$work/build prefix=$final
mkdir -p "$src" "$bld" "$prefix/lib" "$prefix/include" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" \
  "$work/apt/parts" "$work/bin"
echo "web-sysroot: building the browser libraries into $final (a few minutes, once)" >&2

step() { # step NAME command... : runs it logged to $bld/NAME.log, timed on standard error
  local name=$1; shift
  local t0=$SECONDS
  if ! "$@" >"$bld/$name.log" 2>&1; then
    echo "web-sysroot: $name failed (log: $bld/$name.log)" >&2
    tail -20 "$bld/$name.log" >&2
    exit 1
  fi
  printf 'web-sysroot: %-22s %4d s\n' "$name" $((SECONDS - t0)) >&2
}

# Sources through a private apt configuration: the machine's own archive with deb-src added,
# nothing under /etc/apt or /var touched (so it needs no root).
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -e 's/^Types: deb$/Types: deb deb-src/' "$f" >"$work/apt/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$work/apt/parts/src.list"
fi
cat >"$work/apt/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$work/apt/parts";
Dir::State::Lists "$work/apt/lists";
Dir::Cache "$work/apt/cache";
Debug::NoLocking "true";
EOF
(
  export APT_CONFIG=$work/apt/apt.conf
  step apt-update apt-get update -q
  cd "$src"
  step apt-source apt-get source -q libsdl2 libsdl2-mixer libsdl2-ttf libogg libvorbis freetype harfbuzz sqlite3 zlib
)
srcdir() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

# emcmake's try-run emulator passes a flag Node 20 rejects (every check_type_size would answer 9),
# and emcc's output under Node 20 fetches its .wasm by path, which fails.
cat >"$work/bin/node-emu" <<'EOF'
#!/bin/sh
exec node --no-experimental-fetch "$@"
EOF
chmod +x "$work/bin/node-emu"
# emcc's JS optimizer needs Debian's acorn, which a Node.js from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs
# Every library for size (-Os), as the game's own code is: the page downloads it.
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CROSSCOMPILING_EMULATOR="$work/bin/node-emu"
            -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
            -DBUILD_SHARED_LIBS=OFF)
cm() { # cm NAME SRCDIR cmake-args... : configures, builds and installs one CMake project
  local name=$1 dir=$2; shift 2
  step "$name-configure" emcmake cmake -S "$dir" -B "$bld/$name" "${cmake_args[@]}" "$@"
  step "$name-build" cmake --build "$bld/$name" -j"$jobs"
  step "$name-install" cmake --install "$bld/$name"
}

# zlib: its CMakeLists wants a resource file that Debian's tarball drops; its configure works.
cp -a "$(srcdir zlib)" "$bld/zlib"
(
  cd "$bld/zlib"
  step zlib-configure env CFLAGS=-Os emconfigure ./configure --static --prefix="$prefix"
  step zlib-build emmake make -j"$jobs" libz.a
  step zlib-install emmake make install
)

# SDL2 without -pthread: the page runs without cross-origin isolation.
cm sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON

# SDL2_mixer with WAVE and Ogg Vorbis (through vorbisfile), nothing else. SDL2_DIR names our
# SDL2: emscripten's own SDL2 config means its download-only port.
cm ogg "$(srcdir libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
cm vorbis "$(srcdir libvorbis)" -DOgg_DIR="$prefix/lib/cmake/Ogg" -DBUILD_TESTING=OFF
cm mixer "$(srcdir libsdl2-mixer)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON

# FreeType, HarfBuzz and SDL2_ttf shaping with HarfBuzz. The game's fonts are TrueType, drawn
# anti-aliased and hinted by FreeType's own auto-hinter: FreeType's list of modules is cut to
# those (the drivers of the other font formats, their hinters and the monochrome rasterizer stay
# out of the page's code).
cat >"$(srcdir freetype)/include/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
cm freetype "$(srcdir freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
cm harfbuzz "$(srcdir harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF
cm ttf "$(srcdir libsdl2-ttf)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON

# SQLite: the amalgamation made natively from Debian's tree (tclsh), compiled with emcc for size;
# no threads and no extension loading (there is no dlopen), and without what the store never
# asks of it (JSON functions, shared cache, progress callbacks, declared column types, the
# deprecated calls).
mkdir -p "$bld/sqlite"
(
  cd "$bld/sqlite"
  step sqlite-configure "$(srcdir sqlite3)/configure" --disable-tcl
  step sqlite-amalgamation make sqlite3.c
  step sqlite-build emcc -Os -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_OMIT_JSON -DSQLITE_OMIT_SHARED_CACHE \
    -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_DEPRECATED -DSQLITE_MAX_EXPR_DEPTH=0 \
    -DSQLITE_USE_ALLOCA
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
)

# Header-only libraries from the host's -dev packages (the same headers for every target).
cp -r /usr/include/glm /usr/include/nlohmann /usr/include/stb /usr/include/tiny_gltf.h "$prefix/include/"

rm -rf "$work"
du -sh "$prefix" | sed 's/^/web-sysroot: /' >&2
touch "$final/.complete"
echo "$final"
