#!/bin/sh
# Builds the tools and runs the suite's main job on the bundled sample: a
# small Pascal program and its unit, written in careless case, come out with
# the reserved words in upper case and the standard routines, types and
# constants spelled as the word list spells them. The strings, and the line
# after the "!", pass unchanged.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target prettify databases >/dev/null
for source in data/sample/geometry.pas data/sample/shapes.pas; do
    echo "--- prettify $source"
    build/bin/prettify "$source"
done
