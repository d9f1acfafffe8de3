#!/usr/bin/env bash
# The first window on a 1366 x 768 screen lies fully on it, as tall as it and 9:16, centred;
# moved and resized, it opens there again on the next run; a place the screen no longer has
# brings it back onto the screen.
# Usage: fit_e2e.sh QUELLORA_BINARY ARTEFACT_DIR
set -euo pipefail
BIN="$1" OUT="$2"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi
mkdir -p "$OUT"
DATA="$(mktemp -d)"
PID=""
trap '[ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$DATA"' EXIT
NAME=fit
LOG="$OUT/fit.log"
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"
read -r SCREEN_W SCREEN_H < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')

start() {
  XDG_STATE_HOME="$DATA/state" QUELLORA_DATA_DIR="$DATA/save" QUELLORA_CACHE_DIR="$DATA/cache" \
    "$BIN" --seed 7 >"$LOG" 2>&1 &
  PID=$!
  waitcount "first frame drawn" 1 30 || fail "no frame drawn"
  find_window
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  echo "fit: window at $X,$Y ${WIDTH}x${HEIGHT} on ${SCREEN_W}x${SCREEN_H}"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$SCREEN_W" ] && [ $((Y + HEIGHT)) -le "$SCREEN_H" ] ||
    fail "the window at $X,$Y ${WIDTH}x${HEIGHT} is not fully on the ${SCREEN_W}x${SCREEN_H} screen"
}
stop() {
  kill -TERM "$PID"
  wait "$PID" || fail "the game exited with an error"
  PID=""
}

start
[ "$HEIGHT" = "$SCREEN_H" ] || fail "the first window is not as tall as the screen"
[ $((WIDTH * 16)) -le $((HEIGHT * 9 + 16)) ] && [ $((WIDTH * 16)) -ge $((HEIGHT * 9 - 16)) ] || fail "the first window is not 9:16"
[ $((X * 2 + WIDTH - SCREEN_W)) -le 1 ] && [ $((X * 2 + WIDTH - SCREEN_W)) -ge -1 ] || fail "the first window is not centred"
xdotool windowsize "$WID" 360 640 windowmove "$WID" 120 40
sleep 0.5
stop

start
[ "$X,$Y ${WIDTH}x${HEIGHT}" = "120,40 360x640" ] || fail "the window did not come back where it was left"
stop

# As if the last run had been on a wider screen, to its right.
grep -q '"window_x"' "$DATA/save/prefs.json" || fail "the window's place was not kept"
sed -i 's/"window_x": *[0-9-]*/"window_x": 2400/' "$DATA/save/prefs.json"
start
echo "fit: ok"
