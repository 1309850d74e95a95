// TICKS: writes the BIOS timer's tick count (about 18.2 a second, in the
// machine's own time) and CR LF to standard output, for the benchmarks that
// time the programs inside DOSBox.
#include "pc/bios.h"
#include "pc/dos.h"

int main() {
    char digits[12];
    unsigned first = sizeof digits;
    digits[--first] = '\n';
    digits[--first] = '\r';
    uint32_t ticks = bios::TickCount();
    do {
        digits[--first] = static_cast<char>('0' + ticks % 10);
        ticks /= 10;
    } while (ticks != 0);
    uint16_t done;
    return dos::WriteFile(1, digits + first, static_cast<uint16_t>(sizeof digits - first), done) ? 1 : 0;
}
