#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
source "$(dirname "$0")/scripts/common.sh"
install_missing
build
exec "$BUILD/quellora" "$@"
