#!/usr/bin/env bash
# Fails when a C++ source strays from .clang-format. Fix with: scripts/check-style.sh --fix
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
if ! command -v clang-format >/dev/null; then
  echo "style check failed: clang-format is not installed (apt-get install clang-format)" >&2
  exit 1
fi
mapfile -t files < <(find src server tests bench tools packaging -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "style ok: ${#files[@]} files"
