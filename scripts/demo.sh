#!/bin/sh
# Builds the tools and runs the suite's main job on the bundled sample.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target countdown databases
build/bin/countdown
