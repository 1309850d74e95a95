#!/bin/sh
# Measures prettify's throughput on a large real Pascal corpus against
# `tr a-z A-Z`, the simplest pass over the same bytes: every .pp, .pas and
# .inc file of the compiler and rtl folders of Debian's Free Pascal sources,
# concatenated in sorted path order (about 50 MB). Both read the file and
# write to /dev/null; the script reports MB/s, the ratio of the times and the
# peak resident memory of each (the best of several runs), and then the DOS
# program's cycles per byte in DOSBox (scripts/prettify-dos-benchmark.sh).
# Run after a build: sh scripts/prettify-benchmark.sh [runs] (installs the
# sources, time and bc when they are missing)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
tool=build/bin/prettify
[ -x "$tool" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 1; }

need=""
dpkg -s fpc-source >/dev/null 2>&1 || ls -d /usr/share/fpcsrc/*/rtl >/dev/null 2>&1 || need="$need fpc-source"
[ -x /usr/bin/time ] || need="$need time"
command -v bc >/dev/null 2>&1 || need="$need bc"
if [ -n "$need" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo=sudo; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $need
fi
src=$(ls -d /usr/share/fpcsrc/*/ | sort | tail -1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus.pas
(cd "$src" && find compiler rtl -type f \( -name '*.pp' -o -name '*.pas' -o -name '*.inc' \) | LC_ALL=C sort |
    while IFS= read -r f; do cat "$f"; done) > "$corpus"
bytes=$(wc -c < "$corpus")

# The best wall time (nanoseconds) and the smallest peak resident set (KB)
# over the runs of a command that reads `$input` as its standard input.
measure() {
    best_ns=""
    best_rss=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        /usr/bin/time -f "%M" -o "$work/rss" "$@" < "$input" > /dev/null
        end=$(date +%s%N)
        ns=$((end - start))
        rss=$(tail -1 "$work/rss")
        if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
        if [ -z "$best_rss" ] || [ "$rss" -lt "$best_rss" ]; then best_rss=$rss; fi
        i=$((i + 1))
    done
}

input=$corpus
measure tr a-z A-Z
tr_ns=$best_ns
tr_rss=$best_rss
input=/dev/null
measure "$tool" "$corpus"
p_ns=$best_ns
p_rss=$best_rss

mbs() { echo "scale=0; $bytes * 1000 / $1" | bc; }
echo "corpus: $(echo "scale=1; $bytes / 1000000" | bc) MB from $src"
echo "tr a-z A-Z: $((tr_ns / 1000000)) ms, $(mbs "$tr_ns") MB/s, peak $tr_rss KB"
echo "prettify:   $((p_ns / 1000000)) ms, $(mbs "$p_ns") MB/s, peak $p_rss KB"
echo "time ratio prettify/tr: $(echo "scale=2; $p_ns / $tr_ns" | bc)"
echo "memory difference: $((p_rss - tr_rss)) KB"
# The DOS program's cost, where the build made it and DOSBox is installed.
if [ -f build/dos/PRETTIFY.EXE ] && command -v dosbox >/dev/null 2>&1; then
    sh scripts/prettify-dos-benchmark.sh 1
fi
