// EXITWITH n: ends with exit code n (0 to 255), for the tests of the exit
// code chain that reads it back. Exit code 0 when no number is given.
#include "pc/psp.h"

int main() {
    const uint8_t* tail = psp::CommandTail();
    unsigned code = 0;
    for (uint16_t at = 1; at <= tail[0]; ++at)
        if (tail[at] >= '0' && tail[at] <= '9') code = code * 10 + (tail[at] - '0');
    return static_cast<int>(code & 0xFF);
}
