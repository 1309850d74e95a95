#!/bin/sh
# Reports the code and data of each linked DOS program in the build's DOS
# directory (build/dos by default) and fails when a program has none or
# passes 64 KB of code or of data (initialised and uninitialised data and
# the stack, all in the one data segment; the heap takes what is left).
# Beside each it shows the peak stack and heap measured over the end-to-end
# table when the DOSBox run has left them (peaks.txt).
set -eu
dir=${1:-build/dos}
status=0
found=0
for exe in "$dir"/*.EXE; do
    [ -e "$exe" ] || continue
    found=1
    name=$(basename "$exe" .EXE)
    elf="$dir/obj/$name.elf"
    sizes=$(size -A "$elf" | awk '
        $1 == ".text" { code = $2 }
        $1 == ".data" || $1 == ".bss" || $1 == ".stack" { data += $2 }
        END { print code + 0, data + 0 }')
    code=${sizes% *}
    data=${sizes#* }
    echo "$name.EXE: $code bytes of code, $data bytes of data and stack (limit 65536 each), $((65536 - data)) bytes of heap"
    if [ -f "$dir/peaks.txt" ]; then
        grep "^$name.EXE: " "$dir/peaks.txt" || true
    fi
    if [ "$code" -gt 65536 ] || [ "$data" -gt 65536 ]; then
        echo "$name.EXE: too large for a small-model DOS program"
        status=1
    fi
done
if [ "$found" -eq 0 ]; then
    echo "no DOS programs in $dir"
    status=1
fi
exit $status
