#!/bin/sh
# Assembles the suite's distribution tree, the directory a user unpacks and
# runs setup in:
#
#   install\   the templates of the files setup writes
#   bin\       the tools, their message databases and word list, the manual
#   lib\       further word lists for prettify's INCLUDE
#   include\   Pascal include files
#   units\     the home of the make configuration setup writes
#
# usage: make-dist.sh TOOLS_DIR OUT_DIR [PROGRAM ...]
#
# TOOLS_DIR holds the built programs and their data files; OUT_DIR is made
# anew. The programs are the four tools unless others are named (the host's
# build adds its interpreter stand-in). A program missing from TOOLS_DIR is
# left out, so the tree holds what the build has made so far. A program is
# taken under its own name, or under its DOS name (eight characters, .EXE or
# .COM, in either case).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
tools=$1
out=$2
shift 2
programs=${*:-prettify setup keyspeed countdown}
texts=$here/data/dist

rm -rf "$out"
mkdir -p "$out/install" "$out/bin" "$out/lib" "$out/include" "$out/units"

# The texts of the tree, kept as UTF-8 in data/dist, become DOS text.
for dir in install bin lib include units; do
    for f in "$texts/$dir"/*; do
        [ -f "$f" ] || continue
        sh "$here/data/to-dos-text.sh" "$f" "$out/$dir/$(basename "$f")"
    done
done

# A program and the data files beside it that bear its name (prettify.ini).
for name in $programs; do
    short=$(printf '%s' "$name" | cut -c1-8)
    upper=$(printf '%s' "$short" | tr a-z A-Z)
    for candidate in "$name" "$short.exe" "$short.com" "$upper.EXE" "$upper.COM"; do
        if [ -f "$tools/$candidate" ]; then
            cp -p "$tools/$candidate" "$out/bin/"
            break
        fi
    done
    for data in "$tools/$name.ini" "$tools/$upper.INI"; do
        [ -f "$data" ] && cp -p "$data" "$out/bin/"
    done
done

# The message databases: tools.ini and one per country code.
for db in "$tools"/tools.* "$tools"/TOOLS.*; do
    [ -f "$db" ] && cp -p "$db" "$out/bin/"
done
exit 0
