#!/bin/sh
# Turns a UTF-8 text with LF line ends into code page 437 with CR LF, the form
# the tools read. The message escape byte F5h is the character U+2321 in the
# UTF-8 source, its code page 437 picture.
set -eu
in=$1
out=$2
mkdir -p "$(dirname "$out")"
iconv -f UTF-8 -t CP437 "$in" | sed 's/$/\r/' > "$out.tmp"
mv "$out.tmp" "$out"
