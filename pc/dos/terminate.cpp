// DOS backend: the end of the program (INT 21h 4Ch). Only that may live here.
#include "pc/dos.h"

void dos::Terminate(uint8_t exitCode) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | exitCode)) : "memory");
    __builtin_unreachable();
}
