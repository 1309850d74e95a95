// IDLECNT: writes the counts that IDLE keeps, as "release N" (INT 2Fh AX =
// 1680h) and "idle N" (INT 28h) lines, to standard output.
#include "pc/dos.h"
#include "registers.h"

namespace {

void AppendNumber(char* line, uint16_t& length, uint16_t number) {
    char digits[5];
    uint16_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number = static_cast<uint16_t>(number / 10);
    } while (number != 0);
    while (count > 0) line[length++] = digits[--count];
}

void AppendText(char* line, uint16_t& length, const char* text) {
    while (*text) line[length++] = *text++;
}

}  // namespace

int main() {
    char line[40];
    uint16_t length = 0;
    AppendText(line, length, "release ");
    AppendNumber(line, length, FarWord(0x40, 0xF0));
    AppendText(line, length, "\r\nidle ");
    AppendNumber(line, length, FarWord(0x40, 0xF2));
    AppendText(line, length, "\r\n");
    uint16_t done;
    return dos::WriteFile(1, line, length, done) ? 1 : 0;
}
