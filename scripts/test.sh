#!/bin/sh
# Installs what the build and the tests need, builds everything and runs every
# test twice: in the plain build (unit tests, end-to-end tests of the tools,
# the DOS compile check) and in the checking build, where clang builds every
# program under AddressSanitizer and UndefinedBehaviorSanitizer and each fuzz
# target runs for a short, bounded time.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
CXX=clang++ cmake -S . -B build-check -DBUILD_TESTING=ON -DSANITIZE=ON -DFUZZ=ON >/dev/null
cmake --build build-check -j"$jobs"
(cd build-check && ctest --output-on-failure -j"$jobs")
