#!/usr/bin/env bash
# CI lane: builds the Debian package (scripts/package.sh) and checks it as a distribution and
# a player would. lintian finds no error; the desktop entry and the AppStream file validate;
# then the package is unpacked into a temporary root and the game runs from there with the
# source and build trees out of its reach: --version on every binary, three stages headless,
# and the window end-to-end test.
source "$(dirname "$0")/common.sh"
install_missing build server tests package package_check
DEB="$("$ROOT/scripts/package.sh" | tail -n 1)"
VERSION="$(sed -n 's/^project(Quellora VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

lintian --fail-on error "$DEB" ||
  fail "lintian found errors in $DEB"
echo "package: lintian finds no error in $(basename "$DEB")"

cp "$DEB" "$WORK/quellora.deb"
dpkg-deb -x "$WORK/quellora.deb" "$WORK/root"
desktop-file-validate "$WORK"/root/usr/share/applications/*.desktop || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$WORK"/root/usr/share/metainfo/*.metainfo.xml || fail "the AppStream file is not valid"
# The screenshots it names are the ones kept with the packaging files.
for shot in $(grep -o '[^/]*\.png</image>' "$WORK"/root/usr/share/metainfo/*.metainfo.xml | sed 's|</image>||'); do
  [ -s "$ROOT/packaging/screenshots/$shot" ] || fail "the AppStream file names $shot, which packaging/screenshots lacks"
done
# The window test is copied out too: it must not run from the tree that gets hidden.
mkdir "$WORK/tests"
cp "$ROOT/tests/window/e2e.sh" "$ROOT/tests/window/lib.sh" "$WORK/tests/"

# Inside: the source and build trees lie under empty folders, so nothing the binary finds can
# come from them.
inside() {
  set -euo pipefail
  local bin="$WORK/root/usr/games/quellora" t out
  [ ! -e "$ROOT/resources/art" ] && [ ! -e "$BUILD/share" ] || fail "the source or build tree is still in reach"
  # Nor does anything packed name a place in them.
  ! grep -rlF "$ROOT" "$WORK/root" || fail "the files above name the source tree"
  for t in "$bin" "$WORK"/root/usr/bin/quellora-*; do
    out="$("$t" --version)" || fail "$t --version failed"
    [ "$out" = "$(basename "$t") $VERSION" ] || fail "$t --version said: $out"
  done
  echo "package: --version on $(ls "$WORK"/root/usr/bin/quellora-* | wc -l) tools and the game"
  export XDG_STATE_HOME="$WORK/state" QUELLORA_DATA_DIR="$WORK/data" QUELLORA_CACHE_DIR="$WORK/cache"
  "$bin" --headless --stages 3 --seed 12345 --fast >"$WORK/headless.log" 2>&1 || fail "the headless run failed: $(tail -n 5 "$WORK/headless.log")"
  [ "$(grep -c '^\[info\]  Demo: stage \(won\|lost\)' "$WORK/headless.log")" = 3 ] || fail "the headless run did not play 3 stages"
  echo "package: the unpacked game played 3 stages headless"
  "$WORK/tests/e2e.sh" "$bin" "$WORK/shots"
  grep -q "drawings from $WORK/root/usr/share/quellora/art " "$WORK/shots/game.log" ||
    fail "the window did not draw the packaged art: $(grep 'drawings from' "$WORK/shots/game.log")"
}
export -f inside fail
export WORK VERSION ROOT BUILD
hide='mount -t tmpfs none "$ROOT" && { [ "${BUILD#"$ROOT"/}" != "$BUILD" ] || mount -t tmpfs none "$BUILD"; }'
if [ "$(id -u)" -eq 0 ]; then
  unshare --mount --propagation private env ROOT="$ROOT" BUILD="$BUILD" bash -c "$hide && inside"
else
  unshare --mount --map-root-user --propagation private env ROOT="$ROOT" BUILD="$BUILD" bash -c "$hide && inside"
fi
echo "package: ok ($(basename "$DEB"), $(du -k "$DEB" | cut -f1) KB)"
