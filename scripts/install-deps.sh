#!/bin/sh
# Installs the Debian packages the suite is built and tested with, the ones
# that are missing only (DOSBox runs the DOS programs' tests, mtools makes
# their floppy images, man renders the manual pages). It says in one line
# what it installs; the package manager's log goes to a file, which is named
# when the installation fails and removed when it succeeds.
set -eu
need=""
# python3 runs prettify's string checker; clang and its runtimes build the
# checking build and the fuzz targets; acl and attr set the ACLs and extended
# attributes that the replacement tests carry over; git lists the files of a
# generated repository for prettify's lists of names; diff and patch check
# prettify's diffs.
for p in g++ cmake make python3 libgtest-dev tmux libc-bin bsdutils dosbox mtools clang libclang-rt-dev \
         man-db groff-base acl attr git diffutils patch; do
    dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
[ -n "$need" ] || exit 0
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo=sudo
    # Any password is asked for here, before the output goes to the log.
    sudo true
fi
log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX")
echo "Installing:$need"
if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $need; } \
        >"$log" 2>&1 </dev/null; then
    echo "install-deps.sh: the installation failed; the package manager's log is $log" >&2
    exit 1
fi
rm -f "$log"
