#!/bin/sh
# Measures prettify's runs over long lists of names: a generated tree of
# 20,000 sources in 40 directories of 500 (or the count given), checked
# through --files-from, through `find -print0 | xargs -0` (past the DOS
# command tail) and through git ls-files -z, then rewritten through
# --files-from. Each time is the best of several runs, in milliseconds.
# Run after a build: sh scripts/prettify-list-benchmark.sh [files] [runs]
set -eu
cd "$(dirname "$0")/.."
files=${1:-20000}
runs=${2:-3}
tool=$(pwd)/build/bin/prettify
[ -x "$tool" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
i=0
while [ "$i" -lt "$files" ]; do
    d=$(printf 'd%03d' $((i / 500)))
    [ -d "$d" ] || mkdir "$d"
    printf 'begin end.\n' > "$d/source_file_number_$i.pas"
    i=$((i + 1))
done
find . -name '*.pas' > names.lst
git init -q . && git add -A && git -c user.name=b -c user.email=b@b commit -qm tree

best() {
    label=$1
    shift
    least=""
    n=0
    while [ "$n" -lt "$runs" ]; do
        start=$(date +%s%N)
        sh -c "$*" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        ms=$(((end - start) / 1000000))
        if [ -z "$least" ] || [ "$ms" -lt "$least" ]; then least=$ms; fi
        n=$((n + 1))
    done
    printf '%-44s %6d ms\n' "$label" "$least"
}

best "-C --files-from ($files names)" "'$tool' -C --files-from=names.lst"
best "find -print0 | xargs -0 prettify -C" "find . -name '*.pas' -print0 | xargs -0 '$tool' -C"
best "git ls-files -z | xargs -0 prettify -C" "git ls-files -z | xargs -0 '$tool' -C"
runs=1
best "-W --files-from (rewrites every file)" "'$tool' -W --files-from=names.lst"
