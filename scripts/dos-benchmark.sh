#!/bin/sh
# Times the DOS programs' start-up inside DOSBox at a fixed 10,000 cycles a
# millisecond (a slow 386's pace), by the BIOS timer over many runs of each,
# less the same number of runs of a program that does nothing. A
# measurement, reported and never asserted; prettify's pass over a real
# source, in cycles a byte, is scripts/prettify-dos-benchmark.sh's.
# Run after a build: sh scripts/dos-benchmark.sh [runs]
set -eu
cd "$(dirname "$0")/.."
. scripts/dosbox-conf.sh
dos=build/dos
runs=${1:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c"
cp "$dos"/*.EXE "$dos"/*.INI "$dos"/*.049 "$dos"/helpers/TICKS.EXE "$dos"/helpers/EXITWITH.EXE "$work/c/"
printf 'begin end.\r\n' >"$work/c/TEST.PAS"

# Each measurement: the tick count, the runs, the tick count again.
batch='@ECHO OFF\r\n'
for label in EXITWITH COUNTDOW KEYSPEED "PRETTIFY TEST.PAS" "SETUP -?"; do
    batch="${batch}TICKS >>TIMES.TXT\r\n"
    i=0
    while [ "$i" -lt "$runs" ]; do
        batch="${batch}$label >NUL\r\n"
        i=$((i + 1))
    done
    batch="${batch}TICKS >>TIMES.TXT\r\n"
done
printf "$batch" >"$work/c/RUN.BAT"
echo "call RUN.BAT" | dosbox_conf "$work/dosbox.conf" 10000 "$work/c"
(cd "$work" && HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -k 5 600 dosbox -noconsole -conf dosbox.conf </dev/null >dosbox.log 2>&1)

# A tick is 65536 / 1193182 seconds: about 54.925 ms.
tr -d '\r' <"$work/c/TIMES.TXT" | awk -v runs="$runs" '
    { t[NR] = $1 }
    END {
        split("nothing countdown keyspeed prettify-on-a-12-byte-file setup-help", name, " ")
        base = (t[2] - t[1]) * 54.925 / runs
        for (i = 1; 2 * i <= NR; ++i) {
            ms = (t[2 * i] - t[2 * i - 1]) * 54.925 / runs
            if (i == 1) printf "a program that does nothing: %.1f ms a run\n", ms
            else printf "%s: %.1f ms a run at 10,000 cycles (%.1f ms beyond one that does nothing)\n", name[i], ms, ms - base
        }
    }'
