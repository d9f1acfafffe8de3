#!/usr/bin/env bash
# A play in the window, driven by the mouse only (xdotool) and recorded, then played
# back headless from its replay: the same results, the same screens and play lines, the
# same analytics events, and the replay kept in the data folder plays back too.
# Usage: replay_e2e.sh QUELLORA_BINARY ARTEFACT_DIR ART_DIR
set -euo pipefail
BIN="$1" OUT="$2" ART="$3"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x1100x24" "$0" "$@"
fi
mkdir -p "$OUT"
DATA="$(mktemp -d)"
trap 'kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null; rm -rf "$DATA"' EXIT
LOG="$OUT/replay-window.log"
XDG_STATE_HOME="$DATA/state" QUELLORA_DATA_DIR="$DATA/save" QUELLORA_CACHE_DIR="$DATA/cache" "$BIN" --art "$ART" --seed 777 \
  --record "$DATA/play.qreplay" >"$LOG" 2>&1 &
PID=$!

NAME=replay_e2e
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"

waitcount "first frame drawn" 1 30 || fail "no frame drawn"
find_window
waitcount "^\[info\]  Screen: MainMenu\$" 1 30 || fail "no main menu"
sleep 0.5
# shellcheck disable=SC2046
xdotool mousemove --window "$WID" $(canvas_to_window 540 1010) mousedown 1
sleep 0.08
xdotool mouseup 1
waitcount "^\[info\]  Play: stage 1\$" 1 20 || fail "the first stage did not start"

# Swipes across the play at the heights the viruses pass, until the stage ends.
for _ in $(seq 1 120); do
  for y in 50 35 45 60 40; do
    swipe "$y" 30 0.01
    if grep -qE "Play: (won|lost)" "$LOG"; then break 2; fi
  done
done
waitcount "Play: \\(won\\|lost\\)" 1 5 || fail "the stage did not end"
sleep 1
kill -TERM "$PID"
wait "$PID" || fail "the game exited with an error"
grep -q "Replay: written to $DATA/play.qreplay" "$LOG" || fail "no replay written"
result="$(grep -E 'Play: (won|lost)' "$LOG" | head -n 1)"
echo "replay_e2e: played $result, $(grep -c '^t ' "$DATA/play.qreplay") input events, $(wc -c <"$DATA/play.qreplay") bytes"

# The game's own lines: what the window adds (drawings, renderer, frame times, sound
# device), the wall time the loading screen stayed and the replay's own lines are no part of
# the play.
own() { grep -E '^\[(info|error|warning)\]' "$1" | grep -vE 'Window: |Text: |Replay: |Quellora: stopped|ALSA|Audio' |
        sed -E 's/activated after [0-9]+ ms/activated after N ms/' | sed -n "1,/Play: \(won\|lost\)/p"; }

REPLAYED="$OUT/replay-headless.log"
env -u DISPLAY "$BIN" --replay "$DATA/play.qreplay" --headless >"$REPLAYED" 2>&1 ||
  { tail -n 20 "$REPLAYED"; fail "the replay did not come to the recorded results"; }
grep -q "Replay: the same 1 result(s) as recorded" "$REPLAYED" || { tail -n 5 "$REPLAYED"; fail "no verdict"; }
diff <(own "$LOG") <(own "$REPLAYED") >"$OUT/replay-diff.txt" ||
  { cat "$OUT/replay-diff.txt" | head -n 40; fail "the replay's log differs from the play's"; }
echo "replay_e2e: the headless replay logged the same $(own "$LOG" | wc -l) lines"

# The window kept the play's replay in the data folder, and it plays back too.
kept="$(find "$DATA/save/replays" -name '*.qreplay' | head -n 1)"
[ -n "$kept" ] || fail "no replay kept in the data folder"
env -u DISPLAY "$BIN" --replay "$kept" --headless >"$OUT/replay-kept.log" 2>&1 ||
  { tail -n 5 "$OUT/replay-kept.log"; fail "the kept replay did not play back"; }

# A replay of other tables says so and does not play.
sed 's/"sha256":"\([0-9a-f]\{6\}\)/"sha256":"000000/' "$DATA/play.qreplay" >"$DATA/other.qreplay"
if env -u DISPLAY "$BIN" --replay "$DATA/other.qreplay" --headless >"$OUT/replay-other.log" 2>&1; then
  fail "a replay of other tables played"
fi
grep -q "recorded with other tables" "$OUT/replay-other.log" || fail "no word on the other tables"
echo "replay_e2e: ok"
