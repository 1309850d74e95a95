#!/bin/sh
# The product builds without its tests and without GoogleTest: configured
# with -DBUILD_TESTING=OFF and GoogleTest out of CMake's reach, the build
# makes the tools and their data, and no test program.
#
# usage: builds-alone.sh SOURCE_DIR BUILD_DIR CMAKE
set -eu
source=$1
build=$2
cmake=$3
"$cmake" --no-warn-unused-cli -S "$source" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
"$cmake" --build "$build" -j2 >/dev/null
for f in prettify setup keyspeed countdown command tools.ini tools.049 prettify.ini; do
    [ -f "$build/bin/$f" ] || { echo "builds-alone.sh: $build/bin/$f is missing"; exit 1; }
done
if [ -e "$build/tests" ]; then
    echo "builds-alone.sh: test programs were built in $build/tests"
    exit 1
fi
