#!/usr/bin/env bash
# The house ads in the real game window: the scripted player plays from stage 1
# with the house network on; an interstitial must come up once stage 3 is won
# (not before), must refuse an early click on its close button and close on a
# later one (xdotool), and the next one must wait the cadence of a minute of
# play. Depends only on the game's log lines and clicks on the ad, not on the
# screens that come after a stage.
# Usage: ads_e2e.sh QUELLORA_BINARY ARTEFACT_DIR
set -euo pipefail
BIN="$1" OUT="$2"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x1100x24" "$0" "$@"
fi
mkdir -p "$OUT"
rm -f "$OUT"/ads-*.png "$OUT"/ads-game.log
LOG="$OUT/ads-game.log"
DATA="$(mktemp -d)"
CLOSE_SECONDS=2
cat >"$DATA/settings.json" <<JSON
{"house_ads_enabled": true, "house_ads_load_latency_seconds": 0.2,
 "house_ads_interstitial_close_seconds": $CLOSE_SECONDS, "house_ads_rewarded_video_seconds": 5}
JSON
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$DATA"' EXIT
XDG_STATE_HOME="$DATA/state" QUELLORA_DATA_DIR="$DATA/save" "$BIN" --settings "$DATA/settings.json" --autoplay --seed 77 >"$LOG" 2>&1 &
PID=$!

NAME=ads_e2e
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"
waitcount "first frame drawn" 1 30 || fail "no frame drawn"
waitcount "Init Ads with config live=" 1 10 || fail "the ad network did not start"
find_window
read -r CLOSE_X CLOSE_Y < <(canvas_to_window 975 115)
click_close() { xdotool mousemove --window "$WID" "$CLOSE_X" "$CLOSE_Y" click 1; }

# Pixels of the interstitial's call-to-action yellow, and whether a picture is more than one colour.
ad_yellow() { convert "$1" -fuzz 8% -fill black +opaque '#FFDC66' -fill white -opaque '#FFDC66' -format '%[fx:int(mean*w*h)]' info:; }
spread() { convert "$1" -colorspace gray -format '%[fx:standard_deviation]' info:; }
check_shot() {  # file: the ad on screen, not a blank picture
  local y s; y="$(ad_yellow "$1")"; s="$(spread "$1")"
  echo "ads_e2e: $(basename "$1"): $y call-to-action pixels, spread $s"
  awk -v s="$s" 'BEGIN { exit !(s > 0.05) }' || fail "$(basename "$1") is blank"
  [ "$y" -gt 3000 ] || fail "$(basename "$1") does not show the interstitial"
}

shown_after_stage() {  # the stage whose win brought the Nth interstitial (its level_up follows it)
  awk -v n="$1" '/NewAdsManager: interstitial shown/ { if (++k == n) hit = 1; next }
    hit && /level_up \{value=/ { match($0, /value=[0-9]+/); print substr($0, RSTART + 6, RLENGTH - 6) + 1; exit }' "$LOG"
}

# The first: after stage 3's win, none before.
waitcount "NewAdsManager: interstitial shown" 1 240 || fail "no interstitial in the first stages"
SHOWN1=$(date +%s.%N)
waitcount "level_up {value=2}" 1 5 || fail "no stage result after the interstitial"
[ "$(shown_after_stage 1)" = 3 ] || fail "the first interstitial came after stage $(shown_after_stage 1), not 3"
waitcount "House ads: interstitial up" 1 5 || fail "the interstitial is not drawn"
sleep 0.3
import -window "$WID" "$OUT/ads-1-interstitial.png"
check_shot "$OUT/ads-1-interstitial.png"
# Too early: its close button still waits.
click_close
sleep 0.5
[ "$(count 'NewAdsManager: interstitial closed')" = 0 ] || fail "the interstitial closed before its delay"
sleep "$(awk -v c="$CLOSE_SECONDS" -v t="$SHOWN1" -v now="$(date +%s.%N)" 'BEGIN { d = c + 0.5 - (now - t); print (d > 0 ? d : 0) }')"
click_close
waitcount "NewAdsManager: interstitial closed" 1 5 || fail "a click on the close button did not close it"
CLOSED1=$(date +%s)
waitcount "House ads: overlay gone" 1 5 || fail "the interstitial is still drawn"
sleep 0.3
import -window "$WID" "$OUT/ads-2-closed.png"
[ "$(ad_yellow "$OUT/ads-2-closed.png")" -lt 3000 ] || fail "the interstitial is still on screen after closing"

# The next one waits a minute of play (game time never runs ahead of the wall clock here).
waitcount "NewAdsManager: interstitial shown" 2 200 || fail "no second interstitial"
GAP=$(( $(date +%s) - CLOSED1 ))
echo "ads_e2e: second interstitial ${GAP} s after the first closed, after stage $(shown_after_stage 2 || true)"
[ "$GAP" -ge 60 ] || fail "the second interstitial came ${GAP} s after the first, under the minute"
grep -q "scheduleToShowAds - isReadyToShowAds = true" "$LOG" || fail "no cadence timer in the log"
waitcount "House ads: interstitial up" 2 5 || fail "the second interstitial is not drawn"
sleep 0.3
import -window "$WID" "$OUT/ads-3-interstitial.png"
check_shot "$OUT/ads-3-interstitial.png"
sleep "$CLOSE_SECONDS"
sleep 0.5
click_close
waitcount "NewAdsManager: interstitial closed" 2 5 || fail "the second interstitial did not close"

kill -TERM "$PID"
wait "$PID" || fail "the game exited with an error"
grep -q "stopped after" "$LOG" || fail "no clean stop"
echo "ads_e2e: ok (screenshots in $OUT)"
