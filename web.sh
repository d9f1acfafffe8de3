#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build-web/ (the libraries once
# per machine) and serves it on 127.0.0.1 with a plain folder server that compresses as a static
# host should (the operator's service sends the wasm and the data file uncompressed, three times
# the download). PORT picks the port (8080).
source "$(dirname "$0")/scripts/common.sh"
WEB="$("$ROOT/scripts/web-build.sh" | tail -n 1)"
port="${PORT:-8080}"
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl-C stops the server)."
exec node "$ROOT/scripts/serve-folder.js" "$WEB/page" "$port"
