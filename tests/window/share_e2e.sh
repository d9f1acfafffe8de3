#!/usr/bin/env bash
# The share button's screenshot in a real window: a click (xdotool) on the share
# button must write shared_img.png of the window's size showing the frame as
# drawn (compared with a grab of the window), and hand it to the share sheet
# with the subject and the store link.
# Usage: share_e2e.sh SHARE_CHECK_BINARY ART_DIR ARTEFACT_DIR
set -euo pipefail
BIN="$1" ART="$2" OUT="$3"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x1100x24" "$0" "$@"
fi
mkdir -p "$OUT"
rm -f "$OUT"/share-*.png "$OUT"/share.log
LOG="$OUT/share.log"
WORK="$(mktemp -d)"
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT
"$BIN" "$ART" "$WORK" >"$LOG" 2>&1 &
PID=$!

fail() { echo "share_e2e: $*"; echo "--- log (tail)"; tail -n 20 "$LOG"; exit 1; }
waitfor() {  # condition (a command), seconds
  for _ in $(seq 1 $(( $2 * 10 ))); do
    eval "$1" && return 0
    kill -0 "$PID" 2>/dev/null || fail "the program ended early"
    sleep 0.1
  done
  return 1
}
waitfor 'grep -q "first frame drawn" "$LOG"' 30 || fail "no frame drawn"
SHOT="$(sed -n 's/^share check: screenshot goes to //p' "$LOG")"
[ -n "$SHOT" ] || fail "no screenshot path in the log"
WID="$(xdotool search --sync --onlyvisible --name '^Quellora$' | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$WID")"  # WIDTH, HEIGHT
echo "share_e2e: window ${WIDTH}x${HEIGHT}"
sleep 1  # the pictures are drawn when first shown; let every one land
import -window "$WID" "$OUT/share-window.png"

# The share button sits at (540, 1500) of the 1080 x 1920 canvas.
read -r BX BY < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { s = w / 1080; if (h / 1920 < s) s = h / 1920
  printf "%d %d\n", (w - 1080 * s) / 2 + 540 * s, (h - 1920 * s) / 2 + 1500 * s }')
[ ! -e "$SHOT" ] || fail "a screenshot before any press"
xdotool mousemove --window "$WID" "$BX" "$BY" click 1
waitfor '[ -s "$SHOT" ] && [ -s "$WORK/data/share/text.txt" ]' 10 || fail "no screenshot shared after the click"
cp "$SHOT" "$OUT/share-shared_img.png"

[ "$(identify -format '%m %wx%h' "$SHOT")" = "PNG ${WIDTH}x${HEIGHT}" ] ||
  fail "the screenshot is $(identify -format '%m %wx%h' "$SHOT"), the window ${WIDTH}x${HEIGHT}"
spread="$(convert "$SHOT" -colorspace gray -format '%[fx:standard_deviation]' info:)"
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "the screenshot is blank (spread $spread)"
# Beside the button (which punches when pressed) the two pictures are the same frame.
differ="$(compare -metric AE -fuzz 8% "$SHOT" "$OUT/share-window.png" null: 2>&1 || true)"
echo "share_e2e: $differ of $((WIDTH * HEIGHT)) pixels differ from the window grab"
[ "${differ%%.*}" -lt $((WIDTH * HEIGHT / 50)) ] || fail "the screenshot does not show the drawn frame"
# The button itself is in it: its green between its rim and its icon.
read -r GX GY < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { s = w / 1080; if (h / 1920 < s) s = h / 1920
  printf "%d %d\n", (w - 1080 * s) / 2 + 540 * s, (h - 1920 * s) / 2 + 1410 * s }')
read -r r g b < <(convert "$SHOT" -format "%[fx:int(255*p{$GX,$GY}.r)] %[fx:int(255*p{$GX,$GY}.g)] %[fx:int(255*p{$GX,$GY}.b)]\n" info:)
echo "share_e2e: the button's face in the screenshot: $r $g $b"
[ "$g" -gt 120 ] && [ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] || fail "the share button is not in the screenshot"

[ "$(cat "$WORK/data/share/subject.txt")" = "Subject goes here" ] || fail "wrong subject"
[ "$(cat "$WORK/data/share/text.txt")" = "https://store.example/store/apps/details?id=com.quellora.game" ] ||
  fail "wrong text: $(cat "$WORK/data/share/text.txt")"
cmp -s "$SHOT" "$WORK/data/share/shared_img.png" || fail "the share sheet holds another picture"
grep -q "viewer would open" "$LOG" || fail "the share sheet did not open the picture"

# A second click writes it again and shares again.
before="$(stat -c %i "$SHOT")"  # each write renames a new file into place
xdotool mousemove --window "$WID" "$BX" "$BY" click 1
waitfor '[ "$(grep -c "viewer would open" "$LOG")" -ge 2 ]' 10 || fail "the second click shared nothing"
[ "$(stat -c %i "$SHOT")" != "$before" ] || fail "the second click did not write the file again"
kill -TERM "$PID"
wait "$PID" || fail "the program exited with an error"
echo "share_e2e: ok"
