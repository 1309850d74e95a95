// STUFFKEY code...: puts keystrokes into the BIOS keyboard buffer (INT 16h
// 05h), each given as four hexadecimal digits, scan code then character
// (1C0D Enter, 011B Esc, 3920 Space), for the next program to read. Exit
// code 1 when a word is not a key code or the buffer is full.
#include "pc/psp.h"
#include "registers.h"

#include "keycode.h"

int main() {
    const uint8_t* tail = psp::CommandTail();
    uint16_t end = static_cast<uint16_t>(tail[0] + 1);
    for (uint16_t at = 1; at < end;) {
        if (tail[at] == ' ') {
            ++at;
            continue;
        }
        uint16_t key;
        if (!ReadKeyCode(tail, at, end, key)) return 1;
        Registers r = {0x0500, 0, key, 0, 0, 0};
        Interrupt<0x16>(r);
        if ((r.ax & 0xFF) != 0) return 1;
    }
    return 0;
}
