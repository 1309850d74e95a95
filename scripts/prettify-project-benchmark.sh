#!/bin/sh
# Measures prettify over a whole real project: every Pascal source (.pas,
# .pp, .inc, .dpr, .lpr) of Debian's Free Pascal sources, copied to a
# scratch directory. It times one -C run over the tree as it comes (which
# stops reading each file at its first difference), one -W run that
# rewrites it, and one -C run over the rewritten tree (which reads every
# byte, as a check of a project already in shape does); against these the
# same bytes through `tr a-z A-Z` (concatenated beforehand) and `find -exec`
# with one prettify process per file, checking and rewriting. It reports
# files, bytes, MB/s and the ratios (the best of several runs where the run
# leaves the tree as it was).
# Run after a build: sh scripts/prettify-project-benchmark.sh [runs]
# (installs the sources when they are missing)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-3}
tool=$(pwd)/build/bin/prettify
[ -x "$tool" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
if ! ls -d /usr/share/fpcsrc/*/rtl >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo=sudo; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq fpc-source
fi
src=$(ls -d /usr/share/fpcsrc/*/ | sort | tail -1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sources() {
    dir=$1
    shift
    find "$dir" -type f \( -name '*.pas' -o -name '*.pp' -o -name '*.inc' -o -name '*.dpr' -o -name '*.lpr' \) "$@"
}
fresh() {
    rm -rf "$work/tree"
    cp -r "$src" "$work/tree"
}
fresh
files=$(sources "$work/tree" | wc -l)
sources "$work/tree" -exec cat {} + > "$work/corpus"
bytes=$(wc -c < "$work/corpus")

# The wall time of a command in nanoseconds, in $ns; its exit code is not
# the measure (a check that finds files to rewrite ends with 5).
timed() {
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    ns=$((end - start))
}
# The best of the runs.
best() {
    best_ns=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        timed "$@"
        if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
        i=$((i + 1))
    done
}

best sh -c "tr a-z A-Z < '$work/corpus'"
tr_ns=$best_ns
cd "$work"
best "$tool" -C tree
check_ns=$best_ns
best find tree -type f \( -name '*.pas' -o -name '*.pp' -o -name '*.inc' -o -name '*.dpr' -o -name '*.lpr' \) \
    -exec "$tool" -C {} \;
find_check_ns=$best_ns
timed "$tool" -W tree
write_ns=$ns
rewritten=$(cd tree && find . -newer "$work/corpus" -type f | wc -l)
best "$tool" -C tree
clean_ns=$best_ns
fresh
timed find tree -type f \( -name '*.pas' -o -name '*.pp' -o -name '*.inc' -o -name '*.dpr' -o -name '*.lpr' \) \
    -exec "$tool" -W {} \;
find_write_ns=$ns

mbs() { echo "scale=0; $bytes * 1000 / $1" | bc; }
ms() { echo "$(($1 / 1000000)) ms"; }
ratio() { echo "scale=2; $1 / $2" | bc; }
row() { printf '%-34s %9s %6s MB/s  %6s x tr\n' "$1" "$(ms "$2")" "$(mbs "$2")" "$(ratio "$2" "$tr_ns")"; }
echo "tree: $src, $files files, $(echo "scale=1; $bytes / 1000000" | bc) MB; -W rewrote $rewritten files"
row "tr a-z A-Z (one stream)" "$tr_ns"
row "prettify -C (tree as it comes)" "$check_ns"
row "find -exec prettify -C per file" "$find_check_ns"
row "prettify -W" "$write_ns"
row "find -exec prettify -W per file" "$find_write_ns"
row "prettify -C (rewritten tree)" "$clean_ns"
echo "one run against one process per file: -C $(ratio "$find_check_ns" "$check_ns") times faster, -W $(ratio "$find_write_ns" "$write_ns") times faster"
