#!/bin/sh
# How much of the core the kept fuzz corpora reach: builds the fuzz targets
# with clang's source coverage (build-cover/), runs each once over its corpus
# in tests/fuzz/corpus/ and prints the line coverage of every core source it
# touches.
#   sh scripts/fuzz-coverage.sh [TARGET...]
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-cover -DSANITIZE=ON -DFUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
targets=$*
if [ -z "$targets" ]; then
    for source in tests/fuzz/*.cpp; do targets="$targets $(basename "$source" .cpp)"; done
fi
for name in $targets; do
    cmake --build build-cover -j"$(nproc)" --target "${name}_fuzz" >/dev/null
    profile=build-cover/fuzz/$name
    LLVM_PROFILE_FILE=$profile.profraw "build-cover/fuzz/${name}_fuzz" -runs=0 "tests/fuzz/corpus/$name" \
        </dev/null >/dev/null 2>&1
    llvm-profdata merge -sparse "$profile.profraw" -o "$profile.profdata"
    echo "== $name: lines covered"
    llvm-cov report "build-cover/fuzz/${name}_fuzz" -instr-profile="$profile.profdata" \
        cmdline frame console prettify setup 2>/dev/null |
        awk '$1 ~ /\.cpp$/ && $8 > $9 { printf "  %-28s %s of %s lines\n", $1, $10, $8 }'
done
