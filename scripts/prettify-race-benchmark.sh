#!/bin/sh
# Runs prettify -W as root, again and again, over a tree that another user
# owns while that user swaps names in it for links (renameat2 with
# RENAME_EXCHANGE, in a loop): a subdirectory for a link to a directory of
# root's, and a file for a link to a private file of root's. Counts the runs
# by exit code, the files written outside the tree and the copies of the
# secret that the other user could read; both must stay 0.
# Run as root after a build: sh scripts/prettify-race-benchmark.sh [runs]
# (PRETTIFY=path measures another build of the tool)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-300}
tool=${PRETTIFY:-$(pwd)/build/bin/prettify}
[ -x "$tool" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: the race is root's walk against another user" >&2; exit 1; }
user=prettifywalk
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"

work=$(mktemp -d)
chmod 755 "$work"
swapper=""
trap '[ -n "$swapper" ] && kill -9 "$swapper" 2>/dev/null; rm -rf "$work"' EXIT
cat > "$work/swap.c" <<'C'
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
int main(int argc, char** argv) {
    int fd = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (fd < 0) return 1;
    for (;;)
        for (int i = 2; i + 1 < argc; i += 2) renameat2(fd, argv[i], fd, argv[i + 1], RENAME_EXCHANGE);
}
C
cc -O2 -o "$work/swap" "$work/swap.c"

# Root's: a private file and a directory of sources the user may not write.
printf 'begin topsecret end\r\n' > "$work/secret.pas"
chmod 600 "$work/secret.pas"
mkdir "$work/rootdir"
for i in 0 1 2 3 4 5 6 7; do printf 'begin end\r\n' > "$work/rootdir/r$i.pas"; done
(cd "$work/rootdir" && sha1sum ./*.pas ../secret.pas > "$work/root.sums")
# The user's tree, with the links that the swaps put in the names' places.
mkdir -p "$work/home/tree/sub"
for i in $(seq 0 31); do printf 'begin end\r\n' > "$work/home/tree/sub/s$i.pas"; done
printf 'begin end\r\n' > "$work/home/tree/a.pas"
ln -s "$work/rootdir" "$work/home/tree/swapdir"
ln -s "$work/secret.pas" "$work/home/tree/swapfile"
chown -R -h "$user" "$work/home"
cp "$tool" "$work/prettify"
cp "$(dirname "$tool")/prettify.ini" "$(dirname "$tool")/tools.ini" "$work/" 2>/dev/null || true

setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups -- "$work/swap" "$work/home/tree" \
    sub swapdir a.pas swapfile &
swapper=$!

run=0
codes=""
outside=0
leaked=0
while [ "$run" -lt "$runs" ]; do
    # Each run turns the words the other way, so that every run rewrites.
    if [ $((run % 2)) -eq 0 ]; then style=-KU; else style=-KL; fi
    code=0
    (cd "$work/home" && "$work/prettify" -W "$style" tree > /dev/null 2>&1) || code=$?
    codes="$codes $code"
    (cd "$work/rootdir" && sha1sum -c --quiet "$work/root.sums" > /dev/null 2>&1) || outside=$((outside + 1))
    # A copy of the secret the user could read: any file in the home that
    # holds its word, in any case.
    if setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups -- \
        sh -c "find '$work/home' -type f -exec grep -qil topsecret {} + 2>/dev/null"; then
        leaked=$((leaked + 1))
    fi
    run=$((run + 1))
done
kill -9 "$swapper"
swapper=""
echo "$runs runs of prettify -W as root against swaps by $user:"
for code in 0 3 4; do
    echo "  exit $code: $(echo "$codes" | tr ' ' '\n' | grep -c "^$code\$" || true)"
done
echo "  other exit codes: $(echo "$codes" | tr ' ' '\n' | grep -vc '^\(0\|3\|4\|\)$' || true)"
echo "  runs after which root's files had changed: $outside"
echo "  runs after which the user could read the secret: $leaked"
[ "$outside" -eq 0 ] && [ "$leaked" -eq 0 ]
