#!/usr/bin/env bash
# Sets up everything the web build needs: Debian's emscripten and Chromium, the browser test runner,
# and the game's libraries built for WebAssembly from Debian's own source packages.
#
# The libraries land in build-web/deps/prefix. Each one is rebuilt only when its Debian source version
# changes (a stamp per library records the version it was built from), so a fresh build tree pays the
# few minutes once and every later `make web` skips straight to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${ZORVEX_WEB_DEPS:-$root/build-web/deps}
prefix=$deps/prefix
srcdir=$deps/src
jobs=${JOBS:-3}
mkdir -p "$prefix/include" "$prefix/lib" "$srcdir" "$deps/stamps"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
source "$root/scripts/apt-packages.sh"

packages=(emscripten chromium dpkg-dev tcl python3-fonttools fonts-dejavu-core fonts-wqy-microhei
          nlohmann-json3-dev libcli11-dev libgl-dev brotli)
mapfile -t missing < <(missing_packages "${packages[@]}")
# A Node.js from elsewhere brings its own npm, and Debian's npm package would conflict with it.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
need_update=0
# Source packages come from the same archive as the binaries: a copy of its entry with deb-src.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/zorvex-deb-src.sources >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/zorvex-deb-src.list >/dev/null
  fi
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ]; then
  install_packages "${missing[@]}"
elif [ $need_update -eq 1 ]; then
  apt_run apt-get update -qq
fi

# Debian's emscripten cannot find its own JS tools without this.
export NODE_PATH=/usr/share/nodejs
# The game uses threads, and wasm-ld refuses to mix objects with and without shared memory.
export CFLAGS="-O2 -pthread"
export CXXFLAGS="-O2 -pthread"

src_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

# Unpacks a Debian source package into $srcdir/NAME-VERSION; prints that folder.
fetch() {
  local pkg=$1 ver=$2 dir="$srcdir/$1-$2"
  if [ ! -d "$dir" ]; then
    local tmp
    tmp=$(mktemp -d "$srcdir/.get.XXXXXX")
    (cd "$tmp" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1) ||
      { echo "web-deps: apt-get source $pkg=$ver failed" >&2; exit 1; }
    local unpacked
    unpacked=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
    mv "$unpacked" "$dir"
    rm -rf "$tmp"
  fi
  echo "$dir"
}

built() { [ -f "$deps/stamps/$1" ] && [ "$(cat "$deps/stamps/$1")" = "$2" ]; }
stamp() { echo "$2" >"$deps/stamps/$1"; }

cmake_lib() {
  local dir=$1; shift
  rm -rf "$dir/_wasm"
  emcmake cmake -S "$dir" -B "$dir/_wasm" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/_wasm.log" 2>&1 ||
    { tail -30 "$dir/_wasm.log"; exit 1; }
  cmake --build "$dir/_wasm" -j "$jobs" >>"$dir/_wasm.log" 2>&1 || { tail -30 "$dir/_wasm.log"; exit 1; }
  cmake --install "$dir/_wasm" >>"$dir/_wasm.log" 2>&1 || { tail -30 "$dir/_wasm.log"; exit 1; }
}

build_zlib() {
  local v; v=$(src_version zlib); built zlib "$v" && return 0
  echo "web-deps: zlib $v"
  local d; d=$(fetch zlib "$v")
  # Its CMake breaks on Debian's tarball; the library is a handful of C files.
  (cd "$d" && cp -f zconf.h.in zconf.h 2>/dev/null || true
   rm -f ./*.o
   for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
     emcc $CFLAGS -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$f.c" -o "$f.o"
   done
   emar rcs "$prefix/lib/libz.a" ./*.o
   cp zlib.h zconf.h "$prefix/include/")
  stamp zlib "$v"
}

build_png() {
  local v; v=$(src_version libpng1.6); built png "$v" && return 0
  echo "web-deps: libpng $v"
  local d; d=$(fetch libpng1.6 "$v")
  cmake_lib "$d" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
  stamp png "$v"
}

build_freetype() {
  local v; v=$(src_version freetype); built freetype "$v" && return 0
  echo "web-deps: freetype $v"
  local d; d=$(fetch freetype "$v")
  cmake_lib "$d" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
  stamp freetype "$v"
}

build_flac() {
  local v; v=$(src_version flac); built flac "$v" && return 0
  echo "web-deps: flac $v"
  local d; d=$(fetch flac "$v")
  cmake_lib "$d" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DWITH_OGG=OFF \
    -DBUILD_CXXLIBS=OFF -DENABLE_MULTITHREADING=OFF -DINSTALL_MANPAGES=OFF -DINSTALL_PKGCONFIG_MODULES=OFF \
    -DINSTALL_CMAKE_CONFIG_MODULE=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
  stamp flac "$v"
}

build_bullet() {
  local v; v=$(src_version bullet); built bullet "$v" && return 0
  echo "web-deps: bullet $v"
  local d; d=$(fetch bullet "$v")
  # Single precision, as the desktop's Debian build links.
  cmake_lib "$d" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  stamp bullet "$v"
}

build_sdl() {
  local v; v=$(src_version libsdl2); built sdl2 "$v" && return 0
  echo "web-deps: SDL2 $v (its configure probes are slow: a few minutes)"
  local d; d=$(fetch libsdl2 "$v")
  cmake_lib "$d" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_THREADS=OFF
  stamp sdl2 "$v"
}

build_sqlite() {
  local v; v=$(src_version sqlite3); built sqlite "$v" && return 0
  echo "web-deps: sqlite $v"
  local d; d=$(fetch sqlite3 "$v")
  # The amalgamation is generated on the host (it needs tclsh), then compiled as one file.
  if [ ! -f "$d/_host/sqlite3.c" ]; then
    mkdir -p "$d/_host"
    (cd "$d/_host" && env -u CFLAGS -u CXXFLAGS ../configure >/dev/null 2>&1 && make -j "$jobs" sqlite3.c >/dev/null 2>&1) ||
      { echo "web-deps: could not generate the sqlite amalgamation" >&2; exit 1; }
  fi
  emcc $CFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_WAL_SYNCHRONOUS=1 \
    -c "$d/_host/sqlite3.c" -o "$d/_host/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$d/_host/sqlite3.o"
  cp "$d/_host/sqlite3.h" "$prefix/include/"
  stamp sqlite "$v"
}

# Header-only libraries: the desktop's Debian copies, so both builds see one version (their
# times kept, so a later run does not make the game build again).
cp -a /usr/include/nlohmann "$prefix/include/"
cp -a /usr/include/CLI "$prefix/include/"
# The GL entry-point types: the same typedefs serve WebGL 2, whose functions the browser build loads.
mkdir -p "$prefix/include/GL" && cp -a /usr/include/GL/glcorearb.h "$prefix/include/GL/"

build_zlib
build_png
build_freetype
build_flac
build_bullet
build_sqlite
build_sdl

# The browser tests drive Debian's Chromium through playwright-core; its browser download is never
# used. Installed in the build tree, not among the tests' sources.
node_dir="$root/build-web/node"
if ! cmp -s "$root/tests/web/package.json" "$node_dir/package.json" || [ ! -d "$node_dir/node_modules/playwright-core" ]; then
  mkdir -p "$node_dir"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --silent) ||
    { echo "web-deps: npm ci in $node_dir failed" >&2; exit 1; }
fi
