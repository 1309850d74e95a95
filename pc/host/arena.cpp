// Host backend: the arena the heap is carved from, a static block of 64000
// bytes, which PC_HEAP (a byte count) can lower so that a test reaches the
// end of memory. Only the arena may live here.
#include <stdlib.h>

#include "pc/arena.h"
#include "pc/psp.h"

namespace {

constexpr uint16_t ArenaSize = 64000;
alignas(16) uint8_t Arena[ArenaSize];

// The arena lies above the program's code and data, as DOS's heap does.
constexpr uint16_t ArenaParagraphsAbovePrefix = 0x1000;

}  // namespace

uint8_t* arena::Base() { return Arena; }

uint16_t arena::Size() {
    const char* limit = getenv("PC_HEAP");
    if (!limit || *limit < '0' || *limit > '9') return ArenaSize;
    char* end;
    unsigned long bytes = strtoul(limit, &end, 10);
    if (*end) return ArenaSize;
    return bytes < ArenaSize ? static_cast<uint16_t>(bytes) : ArenaSize;
}

uint16_t arena::BaseSegment() {
    return static_cast<uint16_t>(psp::Segment() + ArenaParagraphsAbovePrefix);
}
