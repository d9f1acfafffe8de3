#!/usr/bin/env bash
# Plays the real game in a window through its screens, with the mouse only
# (xdotool): the splash, the main menu, a stage (swipes until the game logs a
# cut and a score), pause (pressed with the house banner up), continue, Esc to pause,
# to go on and to pause again, home, the settings (sound off), the shop (a skin rented through the house
# rewarded video, watched to its end, then put on) and the endless mode. Every
# screen reached is checked in the game's log and kept as a screenshot that must
# not be blank. The house ads are the window's default; only the video is shortened.
# The window has its icon, and the log file gets the run's lines with their times. A second
# game started on the same data folder is turned away.
# Usage: e2e.sh QUELLORA_BINARY ARTEFACT_DIR [ART_DIR]   (no ART_DIR: the game finds its own)
set -euo pipefail
BIN="$1" OUT="$2" ART="${3:-}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x1100x24" "$0" "$@"
fi
mkdir -p "$OUT"
# Only this test's own shots: the other window tests keep theirs in the same folder.
for shot in title-card loading splash main-menu gameplay play pause settings shop rewarded-video shop-rented endless; do
  rm -f "$OUT/$shot.png"
done
rm -f "$OUT"/game.log
DATA="$(mktemp -d)"
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$DATA"' EXIT
VIDEO_SECONDS=3
printf '{"house_ads_rewarded_video_seconds": %d, "house_ads_load_latency_seconds": 0.2}\n' "$VIDEO_SECONDS" \
  >"$DATA/settings.json"
XDG_STATE_HOME="$DATA/state" QUELLORA_DATA_DIR="$DATA/save" QUELLORA_CACHE_DIR="$DATA/cache" \
  "$BIN" ${ART:+--art "$ART"} --seed 4242 --settings "$DATA/settings.json" >"$OUT/game.log" 2>&1 &
PID=$!
LOG="$OUT/game.log"

NAME=e2e
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"

# Waits for the next showing of a screen (one more "Screen: NAME" line than `seen`).
declare -A seen
screen() {  # name, seconds
  local n=$(( ${seen[$1]:-0} + 1 ))
  waitcount "^\[info\]  Screen: $1\$" "$n" "${2:-20}" || fail "no screen $1 (showing $n)"
  seen[$1]=$n
  sleep 0.5  # its fade in
}

waitcount "first frame drawn" 1 30 || fail "no frame drawn"
find_window
# _NET_WM_ICON: width, height, then that many pixels; a 128 px icon is 16386 numbers.
icon="$(xprop -id "$WID" -notype 32c _NET_WM_ICON | tr ',' '\n' | wc -l)"
[ "$icon" -gt 16000 ] || fail "the window has no icon (_NET_WM_ICON: $icon numbers)"
click() {  # canvas x y
  # shellcheck disable=SC2046
  xdotool mousemove --window "$WID" $(canvas_to_window "$1" "$2") mousedown 1
  sleep 0.08
  xdotool mouseup 1
}

# A screenshot of the window that must show a picture, not one flat colour.
shoot() {  # name
  local f="$OUT/$1.png"
  import -window "$WID" "$f"
  local spread; spread="$(convert "$f" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)"
  echo "e2e: $1.png spread $spread"
  [ "$spread" -gt 20 ] || fail "$1.png is blank"
}

# A screen that is only up for a moment (the title card fades in and out): shoots it until a
# shot shows a picture, failing once the log says the moment is over.
shoot_while() {  # name, pattern that ends the moment
  local f="$OUT/$1.png" spread
  for _ in $(seq 1 100); do
    import -window "$WID" "$f"
    spread="$(convert "$f" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)"
    if [ "$spread" -gt 20 ]; then echo "e2e: $1.png spread $spread"; return 0; fi
    [ "$(count "$2")" -ge 1 ] && fail "$1.png is blank and the moment is over"
    sleep 0.05
  done
  fail "$1.png stayed blank"
}

# The loading scene opens the game: the title card fades in and out, the loading screen
# counts to 100 % while the play loads held back, then the play takes over.
grep -q "Loading: splash" "$LOG" || fail "the game did not open on the loading scene"
shoot_while title-card "Loading: loading screen"
waitcount "Loading: loading screen" 1 20 || fail "no loading screen"
shoot_while loading "Loading: Gameplay activated"
waitcount "Loading: 100%" 1 20 || fail "the loading screen never reached 100 %"
waitcount "Loading: Gameplay activated" 1 20 || fail "the loading scene never handed over"
screen Splash 30
shoot splash
screen MainMenu
shoot main-menu

# The main menu's buttons and the popups', in canvas pixels.
START="540 1010" ENDLESS="540 1250" SETTINGS="390 1500" SHOP="690 1500" PAUSE="980 1678"
POPUP_NO="335 1330" POPUP_YES="745 1330" SOUND="370 620"
SHOP_UNLOCK_2="540 546" SHOP_BACK="920 210" AD_CLOSE="975 115"

# shellcheck disable=SC2086
click $START
screen Gameplay
shoot gameplay

# Swipes across the whole play at heights a falling virus passes, until one is cut.
cut=0
for _ in $(seq 1 60); do
  for y in 30 45 60 38 52; do
    swipe "$y"
    if grep -q "Play = slice_virus" "$LOG"; then cut=1; break 2; fi
  done
done
[ "$cut" = 1 ] || fail "no cut after the swipes"
waitcount "Play: score [1-9]" 1 5 || fail "a cut without a score"
shoot play
echo "e2e: $(count 'Play = slice_virus') cut(s), $(grep 'Play: score' "$LOG" | tail -n 1)"

# The banner the menu asked for is still up over the play's bottom strip: pause is above it.
banner_up() { [ "$(count 'House ads: banner up')" -gt "$(count 'House ads: banner gone')" ]; }
waitcount "House ads: banner up" 1 10 || fail "no house banner"
banner_up || fail "the banner went before the pause was pressed"
# shellcheck disable=SC2086
{
  click $PAUSE; screen Pause; shoot pause
  click $POPUP_YES; screen Gameplay  # continue
  xdotool key --window "$WID" Escape; screen Pause  # Esc pauses too
  xdotool key --window "$WID" Escape; screen Gameplay  # and on the pause goes on with the stage
  xdotool key --window "$WID" Escape; screen Pause
  click $POPUP_NO; screen MainMenu  # home
  click $SETTINGS; screen Settings; shoot settings
}
# Sound off, confirmed: the buttons are silent from then on.
# shellcheck disable=SC2086
{
  click $SOUND; sleep 0.3; click $POPUP_YES; screen MainMenu
}
buttons="$(count 'Play = button')"
# The shop's Unlock plays the house rewarded video; watched to its end and closed, it rents skin 2 and puts it on.
# shellcheck disable=SC2086
{
  click $SHOP; screen Shop; shoot shop
  click $SHOP_UNLOCK_2
}
waitcount "House ads: rewarded video up" 1 10 || fail "Unlock played no rewarded video"
sleep 0.3
shoot rewarded-video
waitcount "House ads: reward earned" 1 $(( VIDEO_SECONDS + 10 )) || fail "the video never earned its reward"
[ "$(count 'Skin: 2 put on')" = 0 ] || fail "the skin came before the video was closed"
# shellcheck disable=SC2086
click $AD_CLOSE
waitcount "NewAdsManager: rewarded video closed, watched to the end" 1 5 || fail "the video did not close as watched"
waitcount "show_ad_buy_character_done" 1 5 || fail "no rental after the video"
waitcount "Skin: 2 put on" 1 10 || fail "skin 2 was not put on"
waitcount "House ads: overlay gone" 1 5 || fail "the video is still drawn"
sleep 0.5
shoot shop-rented
# shellcheck disable=SC2086
{
  click $SHOP_BACK; screen MainMenu
  click $ENDLESS; screen Gameplay
}
waitcount "Play: endless" 1 10 || fail "the endless mode did not start"
shoot endless
[ "$(count 'Play = button')" = "$buttons" ] || fail "a button sounded with the sound switched off"

# A second game on the same data folder says so in one line and goes, writing nothing of the
# first one's (its saves, its log file).
files() { (cd "$DATA" && find save state -type f -printf '%p %s %T@\n' | sort); }
before="$(files)"
set +e
second="$(XDG_STATE_HOME="$DATA/state" QUELLORA_DATA_DIR="$DATA/save" QUELLORA_CACHE_DIR="$DATA/cache" \
  timeout 20 "$BIN" ${ART:+--art "$ART"} 2>&1 >/dev/null)"
status=$?
set -e
[ "$status" = 1 ] || fail "a second game on the same folder ended with status $status"
[ "$(printf '%s\n' "$second" | wc -l)" = 1 ] && [[ "$second" == *"already running"* ]] ||
  fail "a second game on the same folder said: $second"
[ "$(files)" = "$before" ] || fail "a second game changed the first one's files"

# SIGTERM quits as closing the window does: the quit callbacks run, the play-time event goes out.
kill -TERM "$PID"
wait "$PID" || fail "the game exited with an error"
grep -q "Time_Play" "$LOG" || fail "no play-time event at quit"
grep -q "stopped after" "$LOG" || fail "no clean stop"
# The same lines, each after its local time, in the log file under the XDG state folder.
FILE="$DATA/state/quellora/quellora.log"
[ -s "$FILE" ] || fail "no log file at $FILE"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}\.[0-9]{3} \[info\]  Screen: MainMenu$' "$FILE" ||
  fail "the log file lacks the timed screen lines: $(head -n 3 "$FILE")"
[ "$(grep -c 'Screen: ' "$FILE")" = "$(grep -c 'Screen: ' "$LOG")" ] || fail "the log file and stderr differ"
echo "e2e: ok ($(ls "$OUT"/*.png | wc -l) screenshots in $OUT)"
