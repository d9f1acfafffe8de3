#!/usr/bin/env bash
# The "web" label's steps:
#   run.sh build                  builds the browser build (scripts/web-build.sh, warnings as
#                                 errors), reusing build-web/ and the libraries cached per machine
#   run.sh headless QUELLORA_BIN  the 30-stage headless run under node against the desktop build's
#   run.sh e2e OUT_DIR            the page played in Debian's Chromium (e2e.js); screenshots and
#                                 report.json (the page's figures) stay in OUT_DIR
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/../../scripts/common.sh"
WEB="${QUELLORA_WEB_BUILD_DIR:-$ROOT/build-web}"
step="${1:-}"

case "$step" in
build)
    QUELLORA_WEB_WERROR=ON "$ROOT/scripts/web-build.sh" >/dev/null
    ;;
headless)
    BIN="$2"
    out="$(mktemp -d)"
    trap 'rm -rf "$out"' EXIT
    flags=(--headless --stages 30 --seed "${SEED:-12345}" --fast)
    "$BIN" "${flags[@]}" >"$out/desktop.log" 2>&1
    # Node's own fetch would make emscripten's loader take it for a browser.
    node --no-experimental-fetch "$WEB/quellora-headless.js" "${flags[@]}" >"$out/node.log" 2>&1
    results="$(grep -c 'Demo: stage \(won\|lost\)' "$out/desktop.log" || true)"
    [ "$results" = 30 ] || { echo "web: the desktop run played $results of 30 stages"; exit 1; }
    if ! diff "$out/desktop.log" "$out/node.log" >"$out/diff"; then
        echo "web: the run under node differs from the desktop's:"
        head -n 20 "$out/diff"
        exit 1
    fi
    echo "web: under node the same $(wc -l <"$out/node.log") log lines as the desktop, 30 stage results among them"
    ;;
e2e)
    OUT="$2"
    install_missing webtest
    command -v npm >/dev/null || PACKAGES_npm=(npm) install_missing npm
    # puppeteer-core only (it never downloads a browser), at the version the lock names.
    npm_dir="$OUT/npm"
    mkdir -p "$npm_dir"
    if ! cmp -s "$HERE/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
        cp "$HERE/package.json" "$HERE/package-lock.json" "$npm_dir/"
        (cd "$npm_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null)
    fi
    NODE_PATH="$npm_dir/node_modules" node "$HERE/e2e.js" "$WEB/page" "$OUT"
    ;;
*)
    echo "usage: run.sh build | headless QUELLORA_BINARY | e2e OUT_DIR" >&2
    exit 2
    ;;
esac
