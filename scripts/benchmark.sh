#!/bin/sh
# Measures what a user waits for: the start-up and whole run of each tool,
# as wall time over many runs and, where valgrind is installed, as an
# instruction count (repeatable whatever else the machine is doing).
# Run after a build: sh scripts/benchmark.sh [runs]
set -eu
cd "$(dirname "$0")/.."
bin=build/bin
runs=${1:-200}

measure() {
    label=$1
    shift
    start=$(date +%s%N)
    i=0
    while [ "$i" -lt "$runs" ]; do
        "$@" >/dev/null 2>&1 </dev/null || true
        i=$((i + 1))
    done
    end=$(date +%s%N)
    per_run=$(( (end - start) / runs / 1000 ))
    line="$label: $per_run us per run over $runs runs"
    if command -v valgrind >/dev/null 2>&1; then
        out=$(mktemp)
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" >/dev/null 2>"$out" </dev/null || true
        count=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$out")
        rm -f "$out"
        line="$line, ${count:-?} instructions"
    fi
    echo "$line"
}

measure "countdown" "$bin/countdown"
measure "keyspeed (default setting)" "$bin/keyspeed"
measure "keyspeed --help (a 20-line message)" "$bin/keyspeed" --help
measure "keyspeed with a bad value" "$bin/keyspeed" --delay=9
