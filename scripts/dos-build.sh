#!/bin/sh
# Compiles every core source as the real-mode DOS build will (16-bit, small
# model, freestanding: only <stdint.h>, <stddef.h> and <stdarg.h>) and reports
# each tool's code size: the sum of the code of its own folder and of the
# libraries it links, an upper bound until the DOS backend links for real.
# Fails when a source does not compile or a tool passes 64 KB of code.
set -eu
src=${1:-.}
out=${2:-build/dos}
mkdir -p "$out"
flags="-std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
 -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector
 -fno-use-cxa-atexit -nostdlib -Wall -Wextra"

status=0
# Only the compiler's own headers (stdint.h, stddef.h, stdarg.h) are reachable.
gccinc=$(g++ -print-file-name=include)
compile_folder() {
    folder=$1
    for f in "$src/$folder"/*.cpp; do
        [ -e "$f" ] || continue
        obj="$out/$folder/$(basename "$f" .cpp).o"
        mkdir -p "$out/$folder"
        if ! g++ $flags -nostdinc -isystem "$gccinc" -I"$src" -I"$src/pc/dos" -c "$f" -o "$obj"; then
            echo "does not compile for DOS: $f"
            status=1
        fi
    done
}

code_size() {
    total=0
    for folder in "$@"; do
        for obj in "$out/$folder"/*.o; do
            [ -e "$obj" ] || continue
            text=$(size -A "$obj" | awk '$1 ~ /^\.text/ { s += $2 } END { print s + 0 }')
            total=$((total + text))
        done
    done
    echo "$total"
}

for folder in pc frame console cmdline prettify setup keyspeed countdown; do
    compile_folder "$folder"
done

report() {
    tool=$1
    shift
    [ -n "$(ls "$src/$tool"/*.cpp 2>/dev/null)" ] || return 0
    bytes=$(code_size "$tool" "$@")
    echo "$tool: $bytes bytes of code (limit 65536)"
    if [ "$bytes" -gt 65536 ]; then
        echo "$tool: too large for one DOS code segment"
        status=1
    fi
}

report countdown frame console pc
report keyspeed cmdline frame console pc
report prettify cmdline frame console pc
report setup cmdline frame console pc
exit $status
