#!/usr/bin/env bash
# The first window on a 1366 x 768 screen lies fully on it, title bar and frame included, as
# tall as it allows and 9:16; moved and resized, it opens there again on the next run; a place
# the screen no longer has brings it back onto the screen. Its own display runs openbox, for a
# window manager's frame to allow for.
# Usage: fit_e2e.sh QUELLORA_BINARY ARTEFACT_DIR
set -euo pipefail
BIN="$1" OUT="$2"
if [ -z "${DISPLAY:-}" ]; then
  FIT_WM=openbox exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi
mkdir -p "$OUT"
DATA="$(mktemp -d)"
PID="" WM=""
trap '[ -n "$PID" ] && kill "$PID" 2>/dev/null; [ -n "$WM" ] && kill "$WM" 2>/dev/null; rm -rf "$DATA"' EXIT
NAME=fit
LOG="$OUT/fit.log"
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"
read -r SCREEN_W SCREEN_H < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
if [ -n "${FIT_WM:-}" ]; then
  openbox >/dev/null 2>&1 &
  WM=$!
  for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  # openbox names itself before it handles map requests: a window mapped in between is never
  # managed, and SDL then waits for it to show forever.
  sleep 1
fi

# The window's inside (X Y W H) and its frame (L R T B), once the game has placed it.
start() {
  XDG_STATE_HOME="$DATA/state" QUELLORA_DATA_DIR="$DATA/save" QUELLORA_CACHE_DIR="$DATA/cache" \
    "$BIN" --seed 7 >"$LOG" 2>&1 &
  PID=$!
  waitcount "first frame drawn" 1 30 || fail "no frame drawn"
  find_window
  sleep 1.2  # the frame comes from the window manager, and the game allows for it within a second
  read -r X Y W H < <(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}')
  read -r L R T B < <(xprop -id "$WID" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',' | grep . || echo 0 0 0 0)
  echo "fit: window at $X,$Y ${W}x$H, frame $L $R $T $B, on ${SCREEN_W}x$SCREEN_H"
  [ $((X - L)) -ge 0 ] && [ $((Y - T)) -ge 0 ] && [ $((X + W + R)) -le "$SCREEN_W" ] &&
    [ $((Y + H + B)) -le "$SCREEN_H" ] || fail "the window and its frame are not fully on the screen"
}
stop() {
  kill -TERM "$PID"
  wait "$PID" || fail "the game exited with an error"
  PID=""
}

start
[ $((H + T + B)) -ge $((SCREEN_H - 1)) ] || fail "the first window is not as tall as the screen allows"
[ $((W * 16)) -le $((H * 9 + 16)) ] && [ $((W * 16)) -ge $((H * 9 - 16)) ] || fail "the first window is not 9:16"
xdotool windowsize "$WID" 360 640 windowmove "$WID" 120 60
sleep 0.5
read -r MX MY < <(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
stop

start
[ "$X,$Y ${W}x$H" = "$MX,$MY 360x640" ] || fail "the window did not come back where it was left ($MX,$MY 360x640)"
stop

# As if the last run had been on a wider screen, to its right.
grep -q '"window_x"' "$DATA/save/prefs.json" || fail "the window's place was not kept"
sed -i 's/"window_x": *[0-9-]*/"window_x": 2400/' "$DATA/save/prefs.json"
start
stop
echo "fit: ok"
