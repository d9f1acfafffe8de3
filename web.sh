#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build-web/ (the libraries once
# per machine) and serves it on 127.0.0.1: through the operator's service when it is built
# (build/quellora-server), else with a plain folder server. PORT picks the port (8080).
source "$(dirname "$0")/scripts/common.sh"
WEB="$("$ROOT/scripts/web-build.sh" | tail -n 1)"
port="${PORT:-8080}"
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl-C stops the server)."
if [ -x "$BUILD/quellora-server" ]; then
    # Its store is of no use to a page served for play: a folder of its own, out of the tree.
    exec "$BUILD/quellora-server" --data "${XDG_STATE_HOME:-$HOME/.local/state}/quellora/web-service" \
        serve --port "$port" --static "$WEB/page"
fi
exec node "$ROOT/scripts/serve-folder.js" "$WEB/page" "$port"
