#!/usr/bin/env bash
# The game opens its desktop modules only when it needs them: a headless run maps
# neither module nor any desktop library, a headless run with a web address set
# opens the web module alone, and a module that is not beside the binary ends the
# run with one line and exit status 1.
# Usage: modules.sh QUELLORA_BINARY
set -euo pipefail
BIN="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_STATE_HOME="$WORK/state"  # never the player's own log
fail() { echo "modules: $*"; exit 1; }

# Libraries the dynamic loader mapped in a run (LD_DEBUG=files names each as it is loaded).
loaded() { grep -o 'file=[^ ]*' "$1" | sed 's/^file=//; s|.*/||' | sort -u; }

# 1. Headless, nothing online: only the game's own libraries.
QUELLORA_DATA_DIR="$WORK/data1" LD_DEBUG=files "$BIN" --headless --frames 120 --seed 7 --fast >"$WORK/plain.log" 2>&1 ||
  fail "the headless run failed: $(tail -n 3 "$WORK/plain.log")"
libs="$(loaded "$WORK/plain.log")"
for lib in quellora-desktop.so quellora-web.so libSDL2 librsvg libcairo libcurl libSDL2_ttf libSDL2_mixer; do
  if grep -q "^$lib" <<<"$libs"; then fail "a headless run loaded $lib"; fi
done
[ "$(wc -l <<<"$libs")" -lt 15 ] || fail "a headless run loaded $(wc -l <<<"$libs") libraries: $libs"
echo "modules: headless run loaded $(wc -l <<<"$libs") libraries, no module"

# 2. Headless with a web address: the first request opens the web module, and only it.
echo '{"geolocation_url": "http://127.0.0.1:9/geo"}' >"$WORK/online.json"
# Real-time frames (no --fast): the answer comes from another thread, so the run must last
# long enough for it on a busy machine (3 s; a refused connection takes milliseconds).
QUELLORA_DATA_DIR="$WORK/data2" LD_DEBUG=files "$BIN" --headless --frames 180 --seed 7 \
  --settings "$WORK/online.json" >"$WORK/online.log" 2>&1 || fail "the online headless run failed: $(tail -n 3 "$WORK/online.log")"
libs="$(loaded "$WORK/online.log")"
grep -q '^quellora-web.so$' <<<"$libs" || fail "the web module was not opened by the first request"
grep -q '^libcurl' <<<"$libs" || fail "libcurl was not loaded with the web module"
if grep -q '^quellora-desktop.so$' <<<"$libs"; then fail "a headless run opened the desktop module"; fi
grep -q 'GeoCountry: ' "$WORK/online.log" || fail "the request did not come back: $(grep -v '^ *[0-9]*:' "$WORK/online.log" | tail -n 3)"
echo "modules: the online run opened quellora-web.so and answered the request"

# 2b. Everything the desktop module takes from the game is exported by the binary (opening it
# needs a display to mean anything; this holds without one).
DIR="$(dirname "$BIN")"
nm -D --defined-only "$BIN" | awk '{print $NF}' | sort -u >"$WORK/exported"
nm -D --undefined-only "$DIR/quellora-desktop.so" | awk '{print $NF}' | grep '^_ZN6engine' | sort -u >"$WORK/needed"
[ -s "$WORK/needed" ] || fail "the desktop module takes nothing from the engine (is it the one built here?)"
missing="$(comm -23 "$WORK/needed" "$WORK/exported")"
[ -z "$missing" ] || fail "the binary does not export what the desktop module needs: $(c++filt <<<"$missing" | head -n 5)"
echo "modules: the binary exports all $(wc -l <"$WORK/needed") engine symbols the desktop module needs"

# 3. The binary alone in a folder: headless still plays; the window and the web say what is missing.
mkdir "$WORK/alone"
cp "$BIN" "$WORK/alone/quellora"
QUELLORA_DATA_DIR="$WORK/data3" "$WORK/alone/quellora" --headless --frames 60 --seed 7 --fast >/dev/null 2>&1 ||
  fail "a headless run needed a module"
check_missing() {  # module, log, status
  [ "$3" -eq 1 ] || fail "a missing $1 gave exit status $3"
  local told
  told="$(grep '^quellora: ' "$2" | grep -v '^quellora: the log is in ')"
  [ "$(wc -l <<<"$told")" -eq 1 ] || fail "a missing $1 was not told in one line: $(tail -n 3 "$2")"
  grep -q "^quellora: can't load a module of the game: $WORK/alone/$1: " <<<"$told" ||
    fail "a missing $1 was told as: $told"
}
set +e
# Given its art, so that the module is what it lacks.
DISPLAY=:0 QUELLORA_DATA_DIR="$WORK/data4" "$WORK/alone/quellora" --art "$DIR/share/quellora/art" --frames 1 \
  >"$WORK/window.log" 2>&1
status=$?
QUELLORA_DATA_DIR="$WORK/data5" "$WORK/alone/quellora" --headless --frames 120 --fast --settings "$WORK/online.json" \
  >"$WORK/web.out" 2>"$WORK/web.log"
webstatus=$?
set -e
check_missing quellora-desktop.so "$WORK/window.log" "$status"
# A window run has its log file by then, and ends by saying where it is.
tail -n 1 "$WORK/window.log" | grep -qx "quellora: the log is in $XDG_STATE_HOME/quellora/quellora.log" ||
  fail "the window run did not say where its log is: $(tail -n 1 "$WORK/window.log")"
check_missing quellora-web.so "$WORK/web.log" "$webstatus"
echo "modules: without its modules the binary plays headless and names what is missing"
