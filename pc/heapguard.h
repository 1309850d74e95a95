// Guards for the heap's free space: a checking build marks every byte of the
// arena that no block in use owns, and a red zone after every block, so that
// touching them is reported as it would be with the C library's allocator.
// The plain build marks nothing and keeps no red zone.
#pragma once

#include <stdint.h>

namespace heapguard {

// Bytes kept unused after every block, so that an overrun lands in them.
uint16_t RedZone();

// Touching these bytes is an error from now on, or allowed again.
void Forbid(void* bytes, uint16_t count);
void Allow(void* bytes, uint16_t count);

}  // namespace heapguard
