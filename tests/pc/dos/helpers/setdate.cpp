// SETDATE year month day: sets DOS's date (INT 21h 2Bh) for the programs run
// after it. Exit code 1 when the arguments are not three numbers or DOS
// refuses the date.
#include "pc/psp.h"
#include "registers.h"

namespace {

// The next decimal number of the command tail from `at`; false when none.
bool NextNumber(const uint8_t* tail, uint16_t& at, uint16_t& number) {
    uint16_t end = static_cast<uint16_t>(tail[0] + 1);
    while (at < end && tail[at] == ' ') ++at;
    if (at >= end || tail[at] < '0' || tail[at] > '9') return false;
    number = 0;
    while (at < end && tail[at] >= '0' && tail[at] <= '9') number = static_cast<uint16_t>(number * 10 + tail[at++] - '0');
    return true;
}

}  // namespace

int main() {
    const uint8_t* tail = psp::CommandTail();
    uint16_t at = 1, year, month, day;
    if (!NextNumber(tail, at, year) || !NextNumber(tail, at, month) || !NextNumber(tail, at, day)) return 1;
    Registers r = {0x2B00, 0, year, static_cast<uint16_t>(month << 8 | day), 0, 0};
    Interrupt<0x21>(r);
    return (r.ax & 0xFF) == 0 ? 0 : 1;
}
