#!/usr/bin/env bash
# Builds the Debian package of the game and its designer tools into build/:
# quellora_<version>_<arch>.deb. Install it with: sudo apt install ./build/quellora_*.deb
source "$(dirname "$0")/common.sh"
install_missing build server package
# Packing needs no test libraries; a build folder that already has the tests keeps them.
tests=OFF
grep -qs '^QUELLORA_TESTS:BOOL=ON' "$BUILD/CMakeCache.txt" && tests=ON
# Debian's games live in /usr/games.
build -DQUELLORA_TESTS="$tests" -DQUELLORA_INSTALL_GAMEDIR=games
rm -f "$BUILD"/quellora_*.deb
log="$(mktemp)"
(cd "$BUILD" && cpack -G DEB) >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
rm -f "$log"
ls "$BUILD"/quellora_*.deb
