#!/bin/sh
# Reports each linked DOS program's code, data, stack and heap against their
# 64 KB segments (the code segment; the data segment, which holds the
# initialised and uninitialised data, the stack and, up to its end, the
# heap), with the peak stack and heap measured over the end-to-end table when
# the DOSBox run has left them (peaks.txt). It fails when a program has none,
# when its code passes 62 KB (the rest of the segment is a margin for mends,
# so that a fix never has to wait for the code to be made smaller), or when
# its data and stack leave less than 4 KB of heap.
#
#   sh scripts/dos-build.sh [DIR]           # DIR: the DOS directory, build/dos
#   sh scripts/dos-build.sh --table [DIR]   # the same figures as a Markdown table
set -eu
table=0
if [ "${1:-}" = "--table" ]; then
    table=1
    shift
fi
dir=${1:-build/dos}
segment=65536
code_limit=63488
least_heap=4096
status=0
found=0
[ "$table" -eq 0 ] || {
    echo "| program | code | data | stack | heap | peak stack | peak heap |"
    echo "|---|---|---|---|---|---|---|"
}
for exe in "$dir"/*.EXE; do
    [ -e "$exe" ] || continue
    found=1
    name=$(basename "$exe" .EXE)
    elf="$dir/obj/$name.elf"
    set -- $(size -A "$elf" | awk '
        $1 == ".text" { code = $2 }
        $1 == ".data" || $1 == ".bss" { data += $2 }
        $1 == ".stack" { stack = $2 }
        END { print code + 0, data + 0, stack + 0 }')
    code=$1 data=$2 stack=$3
    heap=$((segment - data - stack))
    peak_stack=- peak_heap=- peak_case=
    if [ -f "$dir/peaks.txt" ]; then
        # "NAME.EXE: peak stack S of N bytes (CASE), peak heap H of M bytes"
        line=$(grep "^$name.EXE: " "$dir/peaks.txt" || true)
        if [ -n "$line" ]; then
            peak_stack=$(echo "$line" | sed 's/.*peak stack \([0-9]*\) .*/\1/')
            peak_heap=$(echo "$line" | sed 's/.*peak heap \([0-9]*\) .*/\1/')
            peak_case=$(echo "$line" | sed -n 's/.*bytes (\(.*\)), peak heap.*/\1/p')
        fi
    fi
    if [ "$table" -eq 1 ]; then
        echo "| $name.EXE | $code | $data | $stack | $heap | $peak_stack | $peak_heap |"
    else
        echo "$name.EXE: code $code of $segment bytes (limit $code_limit); data $data, stack $stack, heap $heap of $segment bytes"
        [ "$peak_stack" = - ] ||
            echo "$name.EXE: peak stack $peak_stack of $stack bytes ($peak_case), peak heap $peak_heap of $heap bytes"
    fi
    if [ "$code" -gt "$code_limit" ]; then
        echo "$name.EXE: $code bytes of code pass the limit of $code_limit: make shared code smaller" >&2
        status=1
    fi
    if [ "$heap" -lt "$least_heap" ]; then
        echo "$name.EXE: data and stack leave $heap bytes of heap, less than $least_heap" >&2
        status=1
    fi
done
if [ "$found" -eq 0 ]; then
    echo "no DOS programs in $dir" >&2
    status=1
fi
exit $status
