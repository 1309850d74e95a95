#!/bin/sh
# Measures the DOS prettify in DOSBox at a fixed 10,000 emulated cycles per
# millisecond, so that the result is the program's own cost, whatever the
# host: it rewrites the first 1 MB of the benchmark's corpus (the compiler
# and rtl sources of Debian's Free Pascal sources) to NUL, and the run's time
# beyond that of an empty input, in cycles, is divided by the bytes. Reports
# seconds and cycles per byte, the best of several runs.
# Run after a build: sh scripts/prettify-dos-benchmark.sh [runs] [PRETTIFY.EXE]
# (installs the sources and bc when they are missing)
set -eu
cd "$(dirname "$0")/.."
. scripts/dosbox-conf.sh
runs=${1:-3}
exe=${2:-build/dos/PRETTIFY.EXE}
[ -f "$exe" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
command -v dosbox >/dev/null 2>&1 || { echo "dosbox is not installed" >&2; exit 1; }
need=""
ls -d /usr/share/fpcsrc/*/rtl >/dev/null 2>&1 || need="$need fpc-source"
command -v bc >/dev/null 2>&1 || need="$need bc"
if [ -n "$need" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo=sudo; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $need
fi
src=$(ls -d /usr/share/fpcsrc/*/ | sort | tail -1)
cycles=10000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$exe" "$work/c/PRETTIFY.EXE"
cp "$(dirname "$exe")/PRETTIFY.INI" "$(dirname "$exe")/TOOLS.INI" "$work/c/"
(cd "$src" && find compiler rtl -type f \( -name '*.pp' -o -name '*.pas' -o -name '*.inc' \) | LC_ALL=C sort |
    while IFS= read -r f; do cat "$f"; done) | head -c 1048576 > "$work/c/BENCH.PAS"
: > "$work/c/EMPTY.PAS"
bytes=$(wc -c < "$work/c/BENCH.PAS")

# The best wall time (nanoseconds) of DOSBox running prettify on one file.
measure() {
    printf 'PRETTIFY %s > NUL\n' "$1" | dosbox_conf "$work/dosbox.conf" "$cycles" "$work/c"
    best=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        (cd "$work" && HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 600 \
            dosbox -noconsole -conf dosbox.conf </dev/null >/dev/null 2>&1)
        end=$(date +%s%N)
        ns=$((end - start))
        if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
        i=$((i + 1))
    done
}

measure EMPTY.PAS
empty=$best
measure BENCH.PAS
full=$best
ns=$((full - empty))
echo "DOS prettify, $bytes bytes at $cycles cycles/ms: $(echo "scale=2; $ns / 1000000000" | bc) s," \
    "$(echo "scale=1; $ns / 100 / $bytes" | bc) cycles per byte"
