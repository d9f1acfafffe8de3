#!/usr/bin/env bash
# Plays the real game in a window: waits for a falling virus, swipes across the
# play with the mouse (xdotool) until the game logs a cut and a score, takes
# screenshots that must show the viruses' colours, then quits it.
# Usage: e2e.sh QUELLORA_BINARY ARTEFACT_DIR ART_DIR
set -euo pipefail
BIN="$1" OUT="$2" ART="$3"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x1100x24" "$0" "$@"
fi
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/game.log
DATA="$(mktemp -d)"
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$DATA"' EXIT
QUELLORA_DATA_DIR="$DATA" QUELLORA_CACHE_DIR="$DATA/cache" "$BIN" --art "$ART" --seed 4242 >"$OUT/game.log" 2>&1 &
PID=$!

fail() { echo "e2e: $*"; echo "--- game log (tail)"; tail -n 30 "$OUT/game.log"; exit 1; }
waitlog() {  # pattern, seconds
  for _ in $(seq 1 $(( $2 * 10 ))); do
    grep -q -- "$1" "$OUT/game.log" && return 0
    kill -0 "$PID" 2>/dev/null || fail "the game ended early"
    sleep 0.1
  done
  return 1
}
waitlog "first frame drawn" 20 || fail "no frame drawn"
WID="$(xdotool search --sync --onlyvisible --name '^Quellora$' | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$WID")"  # WIDTH, HEIGHT
echo "e2e: window $WID ${WIDTH}x${HEIGHT}"

# Pixels near the viruses' green body colour in a screenshot.
green() { convert "$1" -fuzz 12% -fill black +opaque '#8ED462' -fill white -opaque '#8ED462' -format '%[fx:int(mean*w*h)]' info:; }

shots=0 best=0
shoot() {
  shots=$((shots + 1))
  import -window root "$OUT/play-$shots.png"
  local g; g="$(green "$OUT/play-$shots.png")"
  echo "e2e: play-$shots.png has $g virus-green pixels"
  [ "$g" -gt "$best" ] && best="$g"
  return 0
}

# A falling virus is in view a few seconds into the first stage.
for _ in $(seq 1 12); do
  sleep 0.7
  shoot
  [ "$best" -gt 1500 ] && break
done
[ "$best" -gt 1500 ] || fail "no virus seen in the screenshots"

# Swipes across the whole play at heights a falling virus passes, until one is cut.
swipe() {  # y as a fraction of the height
  local y=$(( HEIGHT * $1 / 100 )) x
  xdotool mousemove --window "$WID" 5 "$y" mousedown 1
  for x in $(seq 5 24 $((WIDTH - 5))); do
    xdotool mousemove --window "$WID" "$x" "$y"
    sleep 0.012
  done
  xdotool mouseup 1
}
cut=0
for i in $(seq 1 60); do
  for y in 30 45 60 38 52; do
    swipe "$y"
    if grep -q "Play = slice_virus" "$OUT/game.log"; then cut=1; break 2; fi
  done
done
[ "$cut" = 1 ] || fail "no cut after the swipes"
waitlog "Play: score [1-9]" 5 || fail "a cut without a score"
shoot
echo "e2e: $(grep -c 'Play = slice_virus' "$OUT/game.log") cut(s), $(grep 'Play: score' "$OUT/game.log" | tail -n 1)"

# Quitting runs the quit callbacks: the play-time event goes out.
kill -TERM "$PID"
wait "$PID" || fail "the game exited with an error"
grep -q "Time_Play" "$OUT/game.log" || fail "no play-time event at quit"
grep -q "stopped after" "$OUT/game.log" || fail "no clean stop"
echo "e2e: ok ($shots screenshots in $OUT)"
