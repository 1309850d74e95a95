#!/bin/sh
# Turns a UTF-8 text with LF line ends into code page 437 with CR LF, the form
# the tools read. The message escape byte F5h is the character U+2321 in the
# UTF-8 source, its code page 437 picture. A character that code page 437
# lacks fails the build rather than cutting the file short.
set -eu
in=$1
out=$2
mkdir -p "$(dirname "$out")"
iconv -f UTF-8 -t CP437 "$in" > "$out.cp437"
sed 's/$/\r/' "$out.cp437" > "$out.tmp"
rm -f "$out.cp437"
mv "$out.tmp" "$out"
