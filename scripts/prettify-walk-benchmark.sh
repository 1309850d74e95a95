#!/bin/sh
# Measures prettify's walk over flat directories, where the walk's cost per
# entry shows: one directory of 1,000, 10,000 and 100,000 small sources,
# each -C run against `find DIR -name '*.pas' -exec cat {} +` over the same
# files (as a ratio, the best of several runs); and in DOSBox, at a fixed
# number of emulated cycles per millisecond in a mounted host directory
# (DOSBox's FAT driver is slow for big directories of its own), -C over 200
# and over 2,000 files, each beyond an empty directory's time, and the ratio
# of the two.
# Run after a build: sh scripts/prettify-walk-benchmark.sh [runs] [--no-dos]
# (FLAT_COUNTS="1000 10000" measures other directory sizes)
set -eu
cd "$(dirname "$0")/.."
. scripts/dosbox-conf.sh
runs=${1:-3}
tool=$(pwd)/build/bin/prettify
exe=$(pwd)/build/dos/PRETTIFY.EXE
[ -x "$tool" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The best wall time (nanoseconds) of a command over the runs, in $best.
best_of() {
    best=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        "$@" > /dev/null 2>&1 || true
        end=$(date +%s%N)
        ns=$((end - start))
        if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
        i=$((i + 1))
    done
}

# A directory of `count` sources already as the word lists spell them, so
# that -C reads every byte of each.
flat() {
    dir=$1
    count=$2
    mkdir -p "$dir"
    (cd "$dir" && seq -f 'f%06g.pas' 1 "$count" | xargs sh -c 'for f; do printf "BEGIN WriteLn END.\r\n" > "$f"; done' sh)
}

ms() { echo "$(($1 / 1000000)).$(( ($1 / 100000) % 10 )) ms"; }

for count in ${FLAT_COUNTS:-1000 10000 100000}; do
    flat "$work/flat$count" "$count"
    best_of "$tool" -C "$work/flat$count"
    walk=$best
    best_of sh -c "find '$work/flat$count' -name '*.pas' -exec cat {} + > /dev/null"
    find=$best
    echo "flat directory of $count files: prettify -C $(ms "$walk"), find -exec cat $(ms "$find"), ratio $(echo "scale=2; $walk / $find" | bc)"
    rm -rf "$work/flat$count"
done

[ "${2:-}" = "--no-dos" ] && exit 0
command -v dosbox >/dev/null 2>&1 || { echo "dosbox is not installed: no DOS series" >&2; exit 0; }
[ -f "$exe" ] || { echo "no DOS build: no DOS series" >&2; exit 0; }
cycles=10000
dos_run() {
    dir=$1
    printf 'PRETTIFY -C %s > NUL\n' "$dir" | dosbox_conf "$work/dosbox.conf" "$cycles" "$work/c"
    best_of sh -c "cd '$work' && HOME='$work' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 900 dosbox -noconsole -conf dosbox.conf </dev/null"
}
mkdir -p "$work/c/EMPTY"
cp "$exe" "$(dirname "$exe")/PRETTIFY.INI" "$(dirname "$exe")/TOOLS.INI" "$work/c/"
for count in 200 2000; do
    mkdir -p "$work/c/F$count"
    (cd "$work/c/F$count" && seq -f 'F%05g.PAS' 1 "$count" | xargs sh -c 'for f; do printf "BEGIN WriteLn END.\r\n" > "$f"; done' sh)
done
dos_run EMPTY
empty=$best
dos_run F200
small=$((best - empty))
dos_run F2000
large=$((best - empty))
echo "DOS at $cycles cycles/ms: -C over 200 files $(ms "$small"), over 2,000 files $(ms "$large") (beyond an empty directory), ratio $(echo "scale=2; $large / $small" | bc)"
