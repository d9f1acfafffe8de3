#!/usr/bin/env bash
# Every installed binary tells its version, and its man page knows every option its --help
# lists and is read by groff without a warning.
# Usage: binaries.sh VERSION MAN_DIR BINARY...
set -euo pipefail
VERSION="$1" MAN="$2"
shift 2
fail() { echo "binaries: $*"; exit 1; }
for bin in "$@"; do
  name="$(basename "$bin")"
  out="$("$bin" --version)" || fail "$name --version failed"
  [ "$out" = "$name $VERSION" ] || fail "$name --version said \"$out\", not \"$name $VERSION\""
  page="$(ls "$MAN/$name".[0-9])" || fail "$name has no man page in $MAN"
  warnings="$(groff -man -ww -z -Tutf8 "$page" 2>&1)"
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  help="$("$bin" --help)"
  # A tool's subcommands have options of their own.
  for sub in $(sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$help"); do
    help+=$'\n'"$("$bin" "$sub" --help)"
  done
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "${option//-/\\-}" "$page" || fail "$page does not describe $option"
  done
  echo "binaries: $name $VERSION, $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u | wc -l) options in $(basename "$page")"
done
