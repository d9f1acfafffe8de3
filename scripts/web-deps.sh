#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, Box2D, FreeType, SDL2_ttf, SDL2_mixer,
# SDL2_image, Nettle) for WebAssembly from Debian's own source packages, once per machine: emscripten's
# ports fetch their sources from the internet at build time. The result is a prefix in the cache,
# keyed by the packages' versions, the compiler's and this recipe's, and its path is printed last.
#   scripts/web-deps.sh            (QUELLORA_WEB_DEPS_CACHE moves the cache)
source "$(dirname "$0")/common.sh"
install_missing web

SOURCES=(libsdl2 box2d freetype libsdl2-ttf libsdl2-mixer libsdl2-image nettle)
CACHE="${QUELLORA_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quellora/web-deps}"
export NODE_PATH=/usr/share/nodejs  # emcc's JavaScript tools find acorn there

# The machine's Debian entries again as deb-src, so apt-get source can fetch from the same mirror.
ensure_deb_src() {
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
    local sudo="" out f
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if grep -lqs debian /etc/apt/sources.list.d/*.sources; then
        out=/etc/apt/sources.list.d/quellora-deb-src.sources
        for f in $(grep -ls debian /etc/apt/sources.list.d/*.sources); do
            sed 's/^Types:.*/Types: deb-src/' "$f"
            echo
        done | $sudo tee "$out" >/dev/null
    else
        out=/etc/apt/sources.list.d/quellora-deb-src.list
        sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list 2>/dev/null | $sudo tee "$out" >/dev/null
    fi
    [ -s "$out" ] || { echo "web-deps: no Debian entry in /etc/apt to copy as deb-src" >&2; return 1; }
    echo "web-deps: added $out" >&2
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
}

# The version apt-get source would fetch: the newest one the entries offer.
source_version() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

ensure_deb_src
versions=""
for p in "${SOURCES[@]}"; do
    v="$(source_version "$p")"
    [ -n "$v" ] || { echo "web-deps: apt-cache has no source package $p" >&2; exit 1; }
    versions+="$p=$v "
done
versions+="emcc=$(emcc --version | head -n 1 | awk '{print $NF == "()" ? $(NF-1) : $NF}') "
# The recipe is what lies between the two marks below: changing it builds the libraries afresh.
recipe="$(sed -n '/^# ---- recipe/,/^# ---- end of the recipe/p' "$0" | sha256sum | cut -c1-12)"
key="$(printf '%s%s' "$versions" "$recipe" | sha256sum | cut -c1-16)"
PREFIX="$CACHE/$key"

mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9  # a second build at the same time waits for the first one's result
if [ -e "$PREFIX/.done" ]; then
    echo "$PREFIX"
    exit 0
fi

work="$CACHE/.work-$key"
rm -rf "$work" "$PREFIX"
mkdir -p "$work/src" "$PREFIX"
trap 'rm -rf "$work"' EXIT
cd "$work/src"
echo "web-deps: fetching ${SOURCES[*]}" >&2
# As root the download goes to root's own folder, which apt's unprivileged user cannot enter.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
apt-get source -qq "${sandbox[@]}" --only-source "${SOURCES[@]}" >/dev/null

jobs="${QUELLORA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# ---- recipe
# unpacked NAME SOURCE-GLOB: sets dir (the unpacked sources) and log for building NAME.
unpacked() {
    dir="$(find "$work/src" -maxdepth 1 -type d -name "$2" | head -n 1)"
    [ -n "$dir" ] || { echo "web-deps: no source folder $2" >&2; exit 1; }
    log="$work/$1.log"
    echo "web-deps: building $1" >&2
}

# emcmake_build NAME SOURCE-GLOB CMAKE_OPTION...: configures, builds and installs into the prefix.
emcmake_build() {
    local name="$1" dir log
    unpacked "$1" "$2"
    shift 2
    if ! { emcmake cmake -S "$dir" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" &&
        cmake --build "$work/build-$name" -j "$jobs" && cmake --install "$work/build-$name"; } >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "web-deps: $name failed (log above)" >&2
        exit 1
    fi
}

# autotools_build NAME SOURCE-GLOB CONFIGURE_OPTION...: the same for a library built with configure.
autotools_build() {
    local name="$1" dir log
    unpacked "$1" "$2"
    shift 2
    # The unpacked sources are newer than their generated files by chance: nothing is regenerated.
    if ! (cd "$dir" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$PREFIX" \
            --disable-shared --enable-static "$@" &&
        emmake make -j "$jobs" AUTOHEADER=true AUTOCONF=true &&
        emmake make AUTOHEADER=true AUTOCONF=true install-headers install-static) >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "web-deps: $name failed (log above)" >&2
        exit 1
    fi
}

emcmake_build sdl2 'libsdl2-2*' -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
emcmake_build box2d 'box2d-*' -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
emcmake_build freetype 'freetype-*' -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
sdl=(-DSDL2_DIR="$PREFIX/lib/cmake/SDL2")
emcmake_build sdl2-ttf 'libsdl2-ttf-*' "${sdl[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# The game's sounds are synthesised: plain samples, no decoder.
emcmake_build sdl2-mixer 'libsdl2-mixer-*' "${sdl[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
emcmake_build sdl2-image 'libsdl2-image-*' "${sdl[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON
# Hashes only: no public-key part (which would need GMP), no assembler for a host that has none.
autotools_build nettle 'nettle-*' --disable-assembler --disable-public-key --disable-openssl --disable-documentation
# ---- end of the recipe

printf '%s\nrecipe=%s\n' "$versions" "$recipe" | tr ' ' '\n' | sed '/^$/d' >"$PREFIX/VERSIONS"
touch "$PREFIX/.done"
echo "$PREFIX"
