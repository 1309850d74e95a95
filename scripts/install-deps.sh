#!/bin/sh
# Installs the Debian packages the suite is built and tested with, the ones
# that are missing only (DOSBox runs the DOS programs' tests, mtools makes
# their floppy images).
set -eu
need=""
# python3 runs prettify's string checker; clang and its runtimes build the
# checking build and the fuzz targets.
for p in g++ cmake make python3 libgtest-dev tmux libc-bin bsdutils dosbox mtools clang libclang-rt-dev; do
    dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
if [ -n "$need" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo=sudo; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $need
fi
