#!/usr/bin/env bash
# The browser edition. Usage:
#   ./web.sh build          builds it into build-web/site/ (installing what it needs)
#   ./web.sh serve [PORT]   builds it, then serves build-web/site/ on 127.0.0.1 (default 8080)
# The libraries come from Debian's source packages, built once with Emscripten into a
# prefix keyed by their versions (build-web/prefix-<hash>/); later builds reuse it.
# JOBS sets the parallel jobs (4 unless set).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/build-web"
jobs=${JOBS:-4}
say() { echo "web.sh: $*" >&2; }

install_debian() {
  local list=$1 wanted missing=()
  mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$list")
  # npm comes with some Node.js builds and is a package of its own with Debian's.
  [ "$list" != "$here/deps/web-packages.txt" ] || command -v npm >/dev/null || wanted+=(npm)
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    say "missing Debian packages. Install them with:"
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# apt run on a source list of the build's own: the system's sources stay as they are.
apt_own() {
  local tool=$1; shift
  "$tool" -o Dir::Etc::SourceList="$out/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$out/apt/lists" -o Dir::Cache="$out/apt/cache" -o Debug::NoDropPrivs=true "$@"
}

# The deb-src lines for the archives the system's own deb lines name.
write_sources() {
  mkdir -p "$out/apt/lists/partial" "$out/apt/cache/archives/partial"
  local key=/usr/share/keyrings/debian-archive-keyring.gpg
  {
    echo "deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main"
    echo "deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main"
    echo "deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main"
  } > "$out/apt/sources.list"
}

# Source package names, in build order.
sources=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer openssl zlib)

# Fetches and unpacks one source package into $out/src/<name>, trying the newest version
# the index names first (a mirror may list a version it no longer holds).
fetch_source() {
  local name=$1 dir="$out/src/$name"
  [ -f "$dir/.unpacked" ] && return 0
  local versions v
  mapfile -t versions < <(apt_own apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV)
  mkdir -p "$out/src/download"
  for v in "${versions[@]}"; do
    if (cd "$out/src/download" && apt_own apt-get source -qq --download-only "$name=$v" >/dev/null 2>&1); then
      rm -rf "$dir"
      dpkg-source --no-check -x "$(ls "$out/src/download/${name}_${v#*:}.dsc")" "$dir" >/dev/null
      echo "$v" > "$dir/.unpacked"
      rm -f "$out/src/"*.tar.* "$out/src/"*.asc
      return 0
    fi
  done
  say "cannot fetch the source of $name"
  exit 1
}

build_libraries() {
  local prefix=$1 work="$out/lib-build"
  rm -rf "$work" "$prefix.partial"
  mkdir -p "$work" "$prefix.partial"
  local p="$prefix.partial"
  local cm=(emcmake cmake -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$p"
            -DCMAKE_PREFIX_PATH="$p" -DCMAKE_FIND_ROOT_PATH="$p" -DBUILD_SHARED_LIBS=OFF)
  say "building SDL2 (its configure step alone takes minutes)"
  "${cm[@]}" -S "$out/src/libsdl2" -B "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF \
    -DSDL_TEST=OFF >"$work/sdl2.log" 2>&1
  cmake --build "$work/sdl2" -j "$jobs" >>"$work/sdl2.log" 2>&1 && cmake --install "$work/sdl2" >>"$work/sdl2.log" 2>&1
  say "building freetype"
  "${cm[@]}" -S "$out/src/freetype" -B "$work/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$work/freetype.log" 2>&1
  cmake --build "$work/freetype" -j "$jobs" >>"$work/freetype.log" 2>&1 && cmake --install "$work/freetype" >>"$work/freetype.log" 2>&1
  say "building SDL2_ttf, SDL2_image and SDL2_mixer"
  "${cm[@]}" -S "$out/src/libsdl2-ttf" -B "$work/ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF >"$work/ttf.log" 2>&1
  cmake --build "$work/ttf" -j "$jobs" >>"$work/ttf.log" 2>&1 && cmake --install "$work/ttf" >>"$work/ttf.log" 2>&1
  # stb_image reads PNG, miniz writes it: no libpng or zlib.
  "${cm[@]}" -S "$out/src/libsdl2-image" -B "$work/image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF >"$work/image.log" 2>&1
  cmake --build "$work/image" -j "$jobs" >>"$work/image.log" 2>&1 && cmake --install "$work/image" >>"$work/image.log" 2>&1
  "${cm[@]}" -S "$out/src/libsdl2-mixer" -B "$work/mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON >"$work/mixer.log" 2>&1
  cmake --build "$work/mixer" -j "$jobs" >>"$work/mixer.log" 2>&1 && cmake --install "$work/mixer" >>"$work/mixer.log" 2>&1
  say "building libcrypto"
  (cd "$out/src/openssl" && make distclean >/dev/null 2>&1 || true
   cd "$out/src/openssl" && CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads \
     no-shared no-dso no-engine no-afalgeng no-tests no-ui-console --prefix="$p" >"$work/crypto.log" 2>&1 &&
   make -j "$jobs" build_generated >>"$work/crypto.log" 2>&1 && make -j "$jobs" libcrypto.a >>"$work/crypto.log" 2>&1) ||
    { say "libcrypto failed: $work/crypto.log"; exit 1; }
  # zlib for the editor's level links, its sources compiled as they stand (Debian's tree
  # lacks files its CMake build names). Its names take zlib's own "z_" prefix, in the
  # header too, and its one name that has no prefix is renamed: freetype carries a copy of
  # zlib's whose names would clash.
  say "building zlib"
  mkdir -p "$work/zlib" "$p/include" "$p/lib"
  local f
  for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
    emcc -O2 -DZ_PREFIX -Dz_errmsg=marblechain_z_errmsg -c "$out/src/zlib/$f.c" -o "$work/zlib/$f.o" || { say "zlib failed"; exit 1; }
  done
  emar rcs "$p/lib/libz.a" "$work/zlib/"*.o
  cp "$out/src/zlib/zlib.h" "$p/include/"
  { echo "#define Z_PREFIX"; cat "$out/src/zlib/zconf.h"; } > "$p/include/zconf.h"
  cp -r "$out/src/openssl/include/openssl" "$p/include/"
  cp "$out/src/openssl/libcrypto.a" "$p/lib/"
  # Header-only and Debian's own: the JSON library and the number text of both builds.
  cp -r /usr/include/nlohmann /usr/include/fast_float /usr/include/fmt "$p/include/"
  mv "$p" "$prefix"
  rm -rf "$work"
}

prepare_libraries() {
  write_sources
  [ -n "$(ls -A "$out/apt/lists" 2>/dev/null | grep -v partial)" ] || apt_own apt-get update -qq
  local name key=""
  for name in "${sources[@]}"; do
    fetch_source "$name"
    key+="$name=$(cat "$out/src/$name/.unpacked");"
  done
  key+="emcc=$(emcc --version | head -1);script=$(sed -n '/^build_libraries()/,/^}/p' "$0" | sha256sum)"
  prefix="$out/prefix-$(echo "$key" | sha256sum | cut -c1-12)"
  if [ ! -d "$prefix" ]; then
    build_libraries "$prefix" || { say "a library failed to build; logs in $out/lib-build/"; exit 1; }
  fi
}

build_game() {
  install_debian "$here/deps/debian-packages.txt"
  install_debian "$here/deps/web-packages.txt"
  prepare_libraries
  say "libraries in ${prefix#$here/}"
  # Debian's emscripten finds its JavaScript tools among Debian's node modules.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  emcmake cmake -S "$here" -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DMARBLECHAIN_WEB_PREFIX="$prefix" >/dev/null
  cmake --build "$out/game" -j "$jobs"
  # The icons come from the game's own painters, run natively.
  cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$here/build" -j "$jobs" --target marblechain_icons
  site="$out/site"
  rm -rf "$site.new" && mkdir -p "$site.new"
  cp "$out/game/site/"marblechain.{js,wasm,data} "$here/web/manifest.webmanifest" "$site.new/"
  # The page shows the big downloads' progress against their real sizes (a compressing
  # server's lengths are not those the page counts).
  local sizes
  sizes=$(cd "$site.new" && printf '{"marblechain.wasm": %d, "marblechain.data": %d}' \
    "$(stat -c %s marblechain.wasm)" "$(stat -c %s marblechain.data)")
  sed "s|@DOWNLOAD_SIZES@|$sizes|" "$here/web/index.html" > "$site.new/index.html"
  "$here/build/marblechain_icons" "$site.new"
  # The offline copy: every file of the site, under a name that changes with any of them.
  local files version
  files=$(cd "$site.new" && ls | sed "s/.*/'&'/" | paste -sd, | sed "s/^/'.\/',/")
  version="marblechain-$(cd "$site.new" && cat $(ls) | sha256sum | cut -c1-16)"
  sed -e "s|@FILES@|$files|" -e "s|@VERSION@|$version|" "$here/web/sw.js" > "$site.new/sw.js"
  rm -rf "$site" && mv "$site.new" "$site"
  say "the site is in ${site#$here/}: $(du -sh "$site" | cut -f1) ($(cat "$site"/* | gzip -9 | wc -c) bytes compressed)"
}

case "${1:-}" in
  build) build_game ;;
  libraries) install_debian "$here/deps/web-packages.txt"; prepare_libraries; echo "$prefix" ;;
  serve)
    build_game
    port=${2:-8080}
    say "serving $out/site on http://127.0.0.1:$port/"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$out/site" "$port"
    ;;
  *) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
