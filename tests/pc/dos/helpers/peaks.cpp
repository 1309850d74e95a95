// PEAKS [ARM]: with ARM, marks the BIOS's inter-application area so that
// the programs run after it leave their peak stack and heap use there when
// they end; without it, writes the figures the last program left to
// standard output ("stack PEAK SIZE heap PEAK SIZE") and clears them, so that
// a program that ended without leaving any shows zeros.
#include "pc/dos.h"
#include "pc/psp.h"
#include "registers.h"

namespace {

constexpr uint16_t BiosDataSegment = 0x40;
constexpr uint16_t MeasureMarkAt = 0xF0;
constexpr uint16_t FiguresAt = 0xF2;
constexpr uint16_t MeasureMark = 0x4D53;

char* Decimal(char* at, uint16_t value) {
    char digits[6];
    unsigned count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value);
    while (count) *at++ = digits[--count];
    return at;
}

char* Append(char* at, const char* text) {
    while (*text) *at++ = *text++;
    return at;
}

}  // namespace

int main() {
    const uint8_t* tail = psp::CommandTail();
    bool arm = false;
    for (uint16_t at = 1; at <= tail[0]; ++at)
        if (tail[at] != ' ') arm = true;
    if (arm) {
        SetFarWord(BiosDataSegment, MeasureMarkAt, MeasureMark);
        for (uint16_t i = 0; i < 4; ++i) SetFarWord(BiosDataSegment, static_cast<uint16_t>(FiguresAt + 2 * i), 0);
        return 0;
    }
    static const char* const labels[] = {"stack ", " ", " heap ", " "};
    char line[64];
    char* at = line;
    for (uint16_t i = 0; i < 4; ++i) {
        at = Append(at, labels[i]);
        uint16_t offset = static_cast<uint16_t>(FiguresAt + 2 * i);
        at = Decimal(at, FarWord(BiosDataSegment, offset));
        SetFarWord(BiosDataSegment, offset, 0);
    }
    at = Append(at, "\r\n");
    uint16_t done;
    return dos::WriteFile(1, line, static_cast<uint16_t>(at - line), done) ? 1 : 0;
}
