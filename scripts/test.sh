#!/bin/sh
# Installs what the build and the tests need, builds everything and runs every
# test: unit tests, end-to-end tests of the tools, and the DOS compile check.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)"
