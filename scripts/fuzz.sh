#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang into build-fuzz/ and runs each on a copy of its
# seed corpus (tests/fuzz/corpus/<name>/ and the matching resources/ file) for SECONDS seconds.
#   scripts/fuzz.sh [SECONDS] [NAME...]      SECONDS defaults to 30; NAME: stage_table, save_file, ...
#   FUZZ_JOBS=N runs N targets at once (default 1). A crashing input is kept in build-fuzz/fuzz-artifacts/.
#   The JSON targets take inputs up to 1 MB and start from a deeply nested document as well.
export QUELLORA_BUILD_DIR="${QUELLORA_FUZZ_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-fuzz}"
source "$(dirname "$0")/common.sh"
install_missing build server fuzz

seconds="${1:-30}"
shift || true
names=("$@")
json_targets=(testing_config save_file prefs_file remote_config country_lookup settings_file art_manifest event_batch)
[ ${#names[@]} -eq 0 ] && names=(stage_table virus_table table_checker art_cache replay_file "${json_targets[@]}")

CC=clang CXX=clang++ build -DQUELLORA_FUZZ=ON -DQUELLORA_TESTS=OFF -DQUELLORA_BENCH=OFF -DQUELLORA_WERROR=ON

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The targets' scratch folders go here too, so a crashed run leaves nothing behind.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
artifacts="$BUILD/fuzz-artifacts"
export UBSAN_OPTIONS="print_stacktrace=1"

# seed NAME DIR: fills DIR with the target's seeds; the checker's inputs are NUL-separated files.
seed() {
    local name="$1" dir="$2" res="$ROOT/resources"
    mkdir -p "$dir"
    cp "$ROOT/tests/fuzz/corpus/$name/"* "$dir/"
    case "$name" in
        stage_table) cp "$res/stage_data.csv" "$dir/" ;;
        virus_table) cp "$res/virus_data.csv" "$dir/" ;;
        testing_config) cp "$res/gameplay_testing_config.json" "$dir/" ;;
        settings_file) cp "$res/settings.json" "$dir/" ;;
        art_manifest) cp "$res/art/manifest.json" "$dir/" ;;
        table_checker)
            cp "$res/stage_data.csv" "$dir/"
            { cat "$res/stage_data.csv"; printf '\0'; cat "$res/virus_data.csv"; printf '\0'
              cat "$res/gameplay_testing_config.json"; } >"$dir/builtin_tables.bin" ;;
    esac
    if is_json "$name"; then
        # 100,000 levels deep: what once overflowed the stack of whoever copied it.
        { printf '{"a": '; head -c 100000 /dev/zero | tr '\0' '['; head -c 100000 /dev/zero | tr '\0' ']'
          printf '}'; } >"$dir/deep.json"
    fi
}

is_json() { [[ " ${json_targets[*]} " == *" $1 "* ]]; }

# run NAME: one target for the given time; prints its number of runs, or its log when it fails.
run() {
    local name="$1" log="$work/$1.log"
    seed "$name" "$work/corpus/$name"
    mkdir -p "$artifacts/$name"
    local dict=()
    [ -f "$ROOT/tests/fuzz/$name.dict" ] && dict=(-dict="$ROOT/tests/fuzz/$name.dict")
    # Tables stay small so each run is quick (every known fault fits well inside 4 KB); JSON
    # documents may be large enough to nest deeper than any reader should follow.
    local max_len=4096
    is_json "$name" && max_len=$((1 << 20))
    if "$BUILD/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 "${dict[@]}" \
        -print_final_stats=1 -artifact_prefix="$artifacts/$name/" "$work/corpus/$name" >"$log" 2>&1; then
        local runs cov
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        cov="$(grep -o 'DONE *cov: [0-9]* ft: [0-9]* corp: [0-9/a-zA-Z]*' "$log" | sed 's/DONE *//')"
        echo "fuzz $name: $runs runs in ${seconds} s ($cov), no finding"
    else
        # The report's first lines and frames; the full log names are very long.
        grep -E 'ERROR|runtime error|SUMMARY|^ +#[0-9]+ |^(==|MS:|artifact)' "$log" | grep -v 'in fuzzer::' | head -n 40 | cut -c1-240
        echo "fuzz $name: FAILED (input kept in $artifacts/$name/)"
        return 1
    fi
}

status=0
pids=()
for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-1}" ]; do wait -n || status=1; done
    run "$name" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
