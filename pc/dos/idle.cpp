// DOS backend: the idle calls (INT 2Fh AX = 1680h, INT 28h). Only those may
// live here.
#include "pc/idle.h"

#include <stdint.h>

void idle::GiveTimeAway() {
    // Without a multitasker INT 2Fh comes back with AL unchanged; either way
    // the DOS idle call follows, for resident programs.
    uint16_t ax = 0x1680;
    asm volatile("int $0x2F\n\tint $0x28" : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "memory", "cc");
}
