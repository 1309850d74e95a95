// The key codes the helpers that type keys take on their command line: four
// hexadecimal digits, scan code then character (1C0D Enter, 3920 Space).
#pragma once

#include <stdint.h>

// Reads one key code at tail[at] (the command tail's text ends at `end`),
// moving `at` past it; false when one of the four digits is missing.
inline bool ReadKeyCode(const uint8_t* tail, uint16_t& at, uint16_t end, uint16_t& key) {
    key = 0;
    for (int i = 0; i < 4; ++i, ++at) {
        if (at >= end) return false;
        uint8_t c = tail[at];
        uint8_t lower = static_cast<uint8_t>(c | 0x20);
        int digit = c >= '0' && c <= '9' ? c - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
        if (digit < 0) return false;
        key = static_cast<uint16_t>(key << 4 | digit);
    }
    return true;
}
