#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
source "$(dirname "$0")/scripts/common.sh"
install_missing build
# Playing needs no test libraries; a build folder that already has the tests keeps them.
tests=OFF
grep -qs '^QUELLORA_TESTS:BOOL=ON' "$BUILD/CMakeCache.txt" && tests=ON
build -DQUELLORA_TESTS="$tests"
exec "$BUILD/quellora" "$@"
