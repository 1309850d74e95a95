# Sourced by the DOS benchmarks: writes the DOSBox configuration they share
# (no window, no sound, 4 MB, a fixed number of emulated cycles a
# millisecond, the host directory as drive C:), whose start-up runs the
# commands read from standard input and then leaves DOSBox.
#   printf 'PRETTIFY X.PAS > NUL\n' | dosbox_conf FILE CYCLES DIRECTORY
dosbox_conf() {
    {
        cat <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
memsize=4
[cpu]
core=normal
cycles=fixed $2
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$3"
c:
CONF
        cat
        echo exit
    } > "$1"
}
