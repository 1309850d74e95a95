// VECTORS: writes the Ctrl-Break, Ctrl-C and critical error vectors (INT
// 1Bh, 23h and 24h) to standard output as segment:offset, so that a test can
// compare them before and after a program's run.
#include "pc/dos.h"

namespace {

char* Hex(char* at, uint16_t value) {
    for (int shift = 12; shift >= 0; shift -= 4) *at++ = "0123456789ABCDEF"[(value >> shift) & 0xF];
    return at;
}

}  // namespace

int main() {
    char line[64];
    char* at = line;
    static const uint8_t vectors[] = {0x1B, 0x23, 0x24};
    for (uint8_t vector : vectors) {
        dos::FarPointer address = dos::GetInterruptVector(vector);
        at = Hex(at, address.Segment);
        *at++ = ':';
        at = Hex(at, address.Offset);
        *at++ = ' ';
    }
    *at++ = '\r';
    *at++ = '\n';
    uint16_t done;
    return dos::WriteFile(1, line, static_cast<uint16_t>(at - line), done) ? 1 : 0;
}
