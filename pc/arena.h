// The memory the heap is carved from: where it lies and how large it is.
#pragma once

#include <stdint.h>

namespace arena {

// The first byte of the arena and its size in bytes (less than 64 KB).
uint8_t* Base();
uint16_t Size();
// The DOS segment of the arena's first byte.
uint16_t BaseSegment();

}  // namespace arena
