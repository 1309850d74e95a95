#!/bin/sh
# Runs the fuzz targets longer than the test command does, all at once, and
# keeps what they found: new inputs that reach further are merged into the
# kept corpora (tests/fuzz/corpus/<name>/), crashes, hangs and invariant
# failures land in build-check/fuzz/findings/ and end the script with 1.
#   sh scripts/fuzz.sh [SECONDS] [TARGET...]    (default 300 seconds, every target)
# Each target reports its runs and its coverage (libFuzzer's "cov:" edges and
# "ft:" features) in build-check/fuzz/<name>.log and in the summary below.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-300}
[ $# -gt 0 ] && shift
sh scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-check -DSANITIZE=ON -DFUZZ=ON >/dev/null
cmake --build build-check -j"$(nproc)" >/dev/null
fuzz=build-check/fuzz
targets=$*
if [ -z "$targets" ]; then
    for source in tests/fuzz/*.cpp; do targets="$targets $(basename "$source" .cpp)"; done
fi
mkdir -p "$fuzz/findings"
for name in $targets; do
    mkdir -p "$fuzz/corpus/$name" "tests/fuzz/corpus/$name"
    # No terminal: the targets' console writes and keys go nowhere.
    "$fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$fuzz/findings/$name-" "$fuzz/corpus/$name" "tests/fuzz/corpus/$name" \
        </dev/null >"$fuzz/$name.log" 2>&1 &
done
status=0
wait || status=1
for name in $targets; do
    # The kept corpus is the fewest inputs that still reach every edge the
    # old one and the run reached (hit counts aside), so it stays small.
    mkdir -p "$fuzz/merged/$name"
    rm -f "$fuzz/merged/$name"/*
    "$fuzz/${name}_fuzz" -set_cover_merge=1 -use_counters=0 "$fuzz/merged/$name" "tests/fuzz/corpus/$name" \
        "$fuzz/corpus/$name" </dev/null >"$fuzz/$name.merge.log" 2>&1 || status=1
    rm -f "tests/fuzz/corpus/$name"/*
    cp "$fuzz/merged/$name"/* "tests/fuzz/corpus/$name"/ 2>/dev/null || true
    runs=$(grep -a 'stat::number_of_executed_units' "$fuzz/$name.log" | awk '{print $2}')
    reached=$(grep -a 'DONE' "$fuzz/$name.log" | tail -1 | sed 's/.*\(cov: [0-9]* ft: [0-9]*\).*/\1/')
    echo "$name: ${runs:-?} runs, ${reached:-no final line}, $(ls "tests/fuzz/corpus/$name" | wc -l) inputs kept"
done
if ls "$fuzz/findings"/* >/dev/null 2>&1; then
    echo "findings (each must become a unit test and a fix):"
    ls "$fuzz/findings"
    status=1
fi
exit $status
