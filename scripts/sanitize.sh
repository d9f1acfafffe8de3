#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, runs the
# whole test suite and a headless run of all 30 stages; fails on any sanitizer report.
#   scripts/sanitize.sh            (SEED=N picks the headless run's seed)
export QUELLORA_BUILD_DIR="${QUELLORA_ASAN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-asan}"
source "$(dirname "$0")/common.sh"
install_missing build server tests style sanitize

# -O1 keeps the build and the run short enough for CI; no recovery, so every report is a failure.
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ build -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS="-O1 -g $san" \
    -DCMAKE_EXE_LINKER_FLAGS="$san" -DQUELLORA_TESTS=ON -DQUELLORA_BENCH=OFF -DQUELLORA_WERROR=ON

# Reports also go to files, so one from a child process whose exit status is not checked still counts.
reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"

status=0
jobs="${QUELLORA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# The browser build is not this build: test.sh plays it once.
(cd "$BUILD" && ctest --output-on-failure -j "$jobs" --timeout 900 -LE "window|web") || status=1
# The display's GL and D-Bus libraries keep allocations for the life of the process, from code
# that LeakSanitizer cannot even name; the window test keeps every other check.
(cd "$BUILD" && ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
    ctest --output-on-failure --timeout 900 -L window) || status=1

flags=(--stages 30 --seed "${SEED:-12345}" --fast)
help="$("$BUILD/quellora" --help 2>&1 || true)"
[[ "$help" == *--headless* ]] && flags+=(--headless)
log="$reports/run.log"
if ! "$BUILD/quellora" "${flags[@]}" >"$log" 2>&1; then
    echo "sanitize: quellora ${flags[*]} failed" >&2
    status=1
fi
played="$(grep -c 'Demo: stage \(won\|lost\)' "$log" || true)"
if [ "$played" -ne 30 ]; then
    tail -n 20 "$log" >&2
    echo "sanitize: the headless run played $played of 30 stages" >&2
    status=1
fi

if compgen -G "$reports/[au][sb]san.*" >/dev/null; then
    cat "$reports"/[au][sb]san.* >&2
    echo "sanitize: sanitizer reports above" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "sanitize: suite and the 30-stage run are clean"
exit "$status"
