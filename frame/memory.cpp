// Byte-block helpers for the core.
#include "frame/memory.h"

void CopyBytes(void* to, const void* from, size_t count) {
    uint8_t* d = static_cast<uint8_t*>(to);
    const uint8_t* s = static_cast<const uint8_t*>(from);
    if (d == s || count == 0) return;
    // Copying upwards reads each overlapping source byte before it is overwritten; a target above
    // the source needs the reverse, from the last byte down.
    if (d < s) {
        while (count--) *d++ = *s++;
    } else {
        d += count;
        s += count;
        while (count--) *--d = *--s;
    }
}

void FillBytes(void* to, uint8_t value, size_t count) {
    uint8_t* d = static_cast<uint8_t*>(to);
    while (count--) *d++ = value;
}

bool SameBytes(const void* a, const void* b, size_t count) {
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    while (count--)
        if (*x++ != *y++) return false;
    // No byte differed; a count of 0 also ends here.
    return true;
}
