# Shared by the window tests that drive the game: set NAME (the test's name for its
# messages), LOG (the game's log) and PID (the game), then source this file.

fail() { echo "$NAME: $*"; echo "--- game log (tail)"; grep -v '^ALSA' "$LOG" | tail -n 40; exit 1; }
count() { grep -c -- "$1" "$LOG" || true; }
# Waits until the log holds at least N lines matching the pattern: pattern, N, seconds.
waitcount() {
  for _ in $(seq 1 $(( $3 * 10 ))); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    kill -0 "$PID" 2>/dev/null || fail "the game ended early"
    sleep 0.1
  done
  return 1
}
# Finds the game's window: WID, WIDTH, HEIGHT.
find_window() {
  WID="$(xdotool search --sync --onlyvisible --name '^Quellora$' | head -n 1)"
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  echo "$NAME: window $WID ${WIDTH}x${HEIGHT}"
}
# A point of the 1080 x 1920 canvas in window pixels, through the letterbox: canvas x y.
canvas_to_window() {
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 1080; if (h / 1920 < s) s = h / 1920
    printf "%d %d\n", (w - 1080 * s) / 2 + x * s, (h - 1920 * s) / 2 + y * s }'
}
# Swipes across the whole window at a height: y as a percentage of the height, then the step
# between points and the pause at each (defaults: 24 pixels, 12 ms).
swipe() {
  local y=$(( HEIGHT * $1 / 100 )) step="${2:-24}" pause="${3:-0.012}" x
  xdotool mousemove --window "$WID" 5 "$y" mousedown 1
  for x in $(seq 5 "$step" $((WIDTH - 5))); do
    xdotool mousemove --window "$WID" "$x" "$y"
    sleep "$pause"
  done
  xdotool mouseup 1
}
