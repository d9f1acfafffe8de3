#!/usr/bin/env bash
# The player's game in the real window, with the mouse only (xdotool), on a fresh profile
# and four stages of its own (tests/window/player: the game reads them as the online
# tables kept from an earlier start): the tutorial's swipe hint and the hint again after a
# tap on its virus, a won stage showing its score, a stage lost on its score and won on the
# retry with a new best, a combo with its call-out and sound, a stage lost to the fever,
# and the reading and seeing aids switched on. Each is checked in the game's log and kept
# as a screenshot that must not be blank. The house ads are off here (ads_e2e.sh has them).
# Usage: player_e2e.sh QUELLORA_BINARY ARTEFACT_DIR TABLE_DIR [ART_DIR]   (no ART_DIR: the game finds its own)
set -euo pipefail
BIN="$1" OUT="$2" TABLES="$3" ART="${4:-}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x1100x24" "$0" "$@"
fi
mkdir -p "$OUT"
rm -f "$OUT"/player-*.png "$OUT"/player-game.log
DATA="$(mktemp -d)"
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$DATA"' EXIT
mkdir -p "$DATA/save"
cp "$TABLES/online_stage_data.csv" "$TABLES/online_virus_data.csv" "$DATA/save/"
printf '{"house_ads_enabled": false, "online_data_enabled": true}\n' >"$DATA/settings.json"
LOG="$OUT/player-game.log"
# shellcheck disable=SC2086
QUELLORA_DATA_DIR="$DATA/save" QUELLORA_CACHE_DIR="$DATA/cache" XDG_STATE_HOME="$DATA/state" "$BIN" ${ART:+--art "$ART"} \
  --seed 4242 --settings "$DATA/settings.json" >"$LOG" 2>&1 &
PID=$!

NAME=player_e2e
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"

declare -A seen
screen() {  # name, seconds: the next showing of that screen
  local n=$(( ${seen[$1]:-0} + 1 ))
  waitcount "^\[info\]  Screen: $1\$" "$n" "${2:-20}" || fail "no screen $1 (showing $n)"
  seen[$1]=$n
  sleep 0.6  # its fade in
}
shoot() {  # name: a screenshot that must show a picture, not one flat colour
  local f="$OUT/player-$1.png" spread
  import -window "$WID" "$f"
  spread="$(convert "$f" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)"
  echo "$NAME: player-$1.png spread $spread"
  [ "$spread" -gt 20 ] || fail "player-$1.png is blank"
}
click() {  # canvas x y
  # shellcheck disable=SC2046
  xdotool mousemove --window "$WID" $(canvas_to_window "$1" "$2") mousedown 1
  sleep 0.08
  xdotool mouseup 1
}
# One stroke down the play in a zigzag, the button held: its legs run across the whole width,
# each a little lower, faster down than a slow virus falls, so it crosses every slow virus in the
# band (12 % to 68 % of the height). Between the legs it runs `check` (a command); true there ends the stroke early.
zigzag() {  # check
  local leg x0 x1 y x
  xdotool mousemove --window "$WID" 10 $(( HEIGHT * 12 / 100 )) mousedown 1
  for leg in 0 1 2 3 4 5 6 7; do
    x0=10 x1=$(( WIDTH - 10 ))
    [ $(( leg % 2 )) = 1 ] && { x0=$(( WIDTH - 10 )); x1=10; }
    y=$(( HEIGHT * (12 + 8 * leg) / 100 ))
    for x in $(seq "$x0" $(( x1 > x0 ? 30 : -30 )) "$x1"); do
      xdotool mousemove --window "$WID" "$x" "$y"
      sleep 0.01
    done
    if "$1"; then break; fi
  done
  xdotool mouseup 1
}

waitcount "first frame drawn" 1 30 || fail "no frame drawn"
find_window
screen MainMenu 40

# The menu's buttons and the popups', in canvas pixels.
START="540 1010" SETTINGS="390 1500" CENTRE="540 960"
WIN_NEXT="755 1340" LOSE_RETRY="755 1210" LOSE_HOME="325 1210" RATING_LATER="325 1140"
AID_TEXT="250 970" AID_MOTION="540 970" AID_MARKS="830 970" SETTINGS_OK="745 1330"

# 1. A fresh profile starts with the tutorial: the hand shows a swipe across the pinned virus.
# shellcheck disable=SC2086
click $START
screen Gameplay
waitcount "Play: swipe hint shown" 1 20 || fail "no swipe hint on the fresh profile's first stage"
sleep 0.5
shoot tutorial-hint
# A tap on the pinned virus cuts nothing and shows the hint again.
# shellcheck disable=SC2086
click $CENTRE
waitcount "Play: swipe hint again after a tap" 1 5 || fail "a tap on the pinned virus did not show the hint again"
[ "$(count 'Play = slice_virus')" = 0 ] || fail "a tap cut the pinned virus"
sleep 0.3
shoot tutorial-tapped
# The swipe the hint shows cuts it; the second virus is pinned and cut the same way.
swipe 50
waitcount "Play: score 10" 1 5 || fail "the swipe across the pinned virus did not cut it"
waitcount "Play: swipe hint shown" 2 20 || fail "no hint for the tutorial's second virus"
sleep 0.3
swipe 50
waitcount "Play: won with" 1 10 || fail "the tutorial's stage was not won"
grep -q "Play: won with 1 star(s), score 20" "$LOG" || fail "stage 1's result: $(grep 'Play: won' "$LOG")"
screen Win
shoot win-score

# 2. Stage 2's one virus, left alone: lost on its score, the popup says so with both numbers.
# shellcheck disable=SC2086
click $WIN_NEXT
screen Gameplay
waitcount "Play: lost (score), score 0" 1 45 || fail "stage 2 was not lost on its score"
screen Lose
shoot lose-score
# Retried and cut: won, and a new best for the stage.
# shellcheck disable=SC2086
click $LOSE_RETRY
screen Gameplay
# Its virus drifts down slowly (the table's fixed speed): a zigzag from above catches it.
sleep 1
cut_seen() { [ "$(count 'Play = slice_virus')" -gt "$cuts" ]; }
cuts="$(count 'Play = slice_virus')"
for _ in $(seq 1 12); do zigzag cut_seen; cut_seen && break; done
cut_seen || fail "no cut on stage 2's retry"
waitcount "Play: won with" 2 30 || fail "stage 2's retry was not won"
waitcount "Play: new best 10 (was 0)" 1 5 || fail "the retry's better score was no new best"
screen Win
shoot new-best

# 3. Slow viruses pile up: one long stroke through them makes a combo, its call-out and sound.
# shellcheck disable=SC2086
click $WIN_NEXT
screen Gameplay
sleep 4
combo_shot=0
shoot_combo() {
  if [ "$combo_shot" = 0 ] && grep -q "Play: combo x" "$LOG"; then shoot combo; combo_shot=1; fi
  [ "$combo_shot" = 1 ]
}
for _ in $(seq 1 30); do
  zigzag shoot_combo
  [ "$combo_shot" = 1 ] && break
  [ "$(count 'Play: won with')" -ge 3 ] && break
done
[ "$combo_shot" = 1 ] || fail "no combo from the strokes through the pile"
grep -q "Play = combo" "$LOG" || fail "the combo made no sound"
# The rest of the stage plays out (the viruses still falling reach the floor).
for _ in $(seq 1 10); do swipe 40; swipe 60; [ "$(count 'Play: \(won\|lost\)')" -ge 4 ] && break; done
waitcount "Play: \(won\|lost\)" 4 40 || fail "stage 3 never ended"
grep -q "Play: won with [0-9] star(s), score" <(grep "Play: \(won\|lost\)" "$LOG" | sed -n 4p) || fail "stage 3 was lost"
# Its win is stage 3's: the rating prompt comes first.
screen Rating
# shellcheck disable=SC2086
click $RATING_LATER
screen Win

# 4. Hot viruses: the fever wins, and the popup names the fever, not the score.
# shellcheck disable=SC2086
click $WIN_NEXT
screen Gameplay
waitcount "Play: lost (fever)" 1 60 || fail "stage 4 was not lost to the fever"
screen Lose
shoot lose-fever

# 5. The reading and seeing aids, switched on in the settings and kept.
# shellcheck disable=SC2086
{
  click $LOSE_HOME; screen MainMenu
  click $SETTINGS; screen Settings
  click $AID_TEXT; sleep 0.2; click $AID_MOTION; sleep 0.2; click $AID_MARKS; sleep 0.3
}
shoot settings-aids
# shellcheck disable=SC2086
click $SETTINGS_OK
screen MainMenu
for key in large_text reduced_motion kind_marks; do
  grep -q "\"pref_key_setting_$key\": *1" "$DATA/save/prefs.json" || fail "the $key option was not kept"
done
# The play with them: larger text on the HUD, each virus kind with its mark, nothing pulsing.
# shellcheck disable=SC2086
click $START
screen Gameplay
sleep 1.2  # its hot viruses are in view, not yet at the character
shoot aids-play

kill -TERM "$PID"
wait "$PID" || fail "the game exited with an error"
grep -q "stopped after" "$LOG" || fail "no clean stop"
echo "$NAME: ok ($(ls "$OUT"/player-*.png | wc -l) screenshots in $OUT)"
