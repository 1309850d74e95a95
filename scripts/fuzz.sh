#!/bin/sh
# Runs the fuzz targets longer than the test command does, all at once, and
# keeps what they found: the inputs that reach edges the kept corpora
# (tests/fuzz/corpus/<name>/) do not are added to them, and nothing kept is
# changed or removed; crashes, hangs and invariant failures land in
# build-check/fuzz/findings/ and end the script with 1.
#   sh scripts/fuzz.sh [--minimise] [SECONDS] [TARGET...]
#                                   (default 300 seconds, every target)
# --minimise afterwards replaces each kept corpus by the fewest inputs that
# still reach every edge it and the run reached: an explicit step, whose
# rewritten corpus is committed on its own.
# Each target reports its runs and its coverage (libFuzzer's "cov:" edges and
# "ft:" features) in build-check/fuzz/<name>.log and in the summary below.
set -eu
cd "$(dirname "$0")/.."
minimise=0
if [ "${1:-}" = --minimise ]; then
    minimise=1
    shift
fi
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
    if [ $minimise = 1 ]; then
        # The fewest inputs that still reach every edge the old corpus and
        # the run reached (hit counts aside), so that it stays small.
        mkdir -p "$fuzz/merged/$name"
        rm -f "$fuzz/merged/$name"/*
        "$fuzz/${name}_fuzz" -set_cover_merge=1 -use_counters=0 "$fuzz/merged/$name" "tests/fuzz/corpus/$name" \
            "$fuzz/corpus/$name" </dev/null >"$fuzz/$name.merge.log" 2>&1 || status=1
        rm -f "tests/fuzz/corpus/$name"/*
        cp "$fuzz/merged/$name"/* "tests/fuzz/corpus/$name"/ 2>/dev/null || true
    else
        # Only what reaches new edges joins the kept corpus, under libFuzzer's
        # content names; the inputs already there stay as they are.
        "$fuzz/${name}_fuzz" -merge=1 -use_counters=0 "tests/fuzz/corpus/$name" "$fuzz/corpus/$name" \
            </dev/null >"$fuzz/$name.merge.log" 2>&1 || status=1
    fi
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
