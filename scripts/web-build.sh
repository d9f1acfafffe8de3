#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (QUELLORA_WEB_BUILD_DIR moves it): the page in
# build-web/page/ (quellora.html, also as index.html, with quellora.js, .wasm and .data: the
# folder a host serves) and the headless run for node. Installs what is missing and builds the libraries once per machine first
# (scripts/web-deps.sh). Prints the build folder last.
source "$(dirname "$0")/common.sh"
WEB_BUILD="${QUELLORA_WEB_BUILD_DIR:-$ROOT/build-web}"
install_missing web
deps="$("$ROOT/scripts/web-deps.sh" | tail -n 1)"
export NODE_PATH=/usr/share/nodejs  # emcmake's own checks run node too
log="$(mktemp)"
# A folder configured for other libraries (an older recipe) starts afresh.
if [ -f "$WEB_BUILD/CMakeCache.txt" ] && ! grep -qs "^QUELLORA_WEB_DEPS:PATH=$deps\$" "$WEB_BUILD/CMakeCache.txt"; then
    rm -rf "$WEB_BUILD"
fi
# Warnings as errors only when asked (the web test asks); unasked, the folder keeps what it has,
# so a test and a player's build take turns in it without building everything again.
werror=()
[ -n "${QUELLORA_WEB_WERROR:-}" ] && werror=(-DQUELLORA_WERROR="$QUELLORA_WEB_WERROR")
if ! emcmake cmake -S "$ROOT" -B "$WEB_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLORA_WEB_DEPS="$deps" \
        -DQUELLORA_TESTS=OFF -DQUELLORA_BENCH=OFF "${werror[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "web-build: configure failed (output above)" >&2
    exit 1
fi
rm -f "$log"
cmake --build "$WEB_BUILD" -j "${QUELLORA_JOBS:-$(nproc 2>/dev/null || echo 2)}" >&2
echo "$WEB_BUILD"
