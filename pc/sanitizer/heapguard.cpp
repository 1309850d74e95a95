// The heap's guards in the checking build: AddressSanitizer's manual
// poisoning marks the arena's free space and the red zones, so that a block
// overrun or a use after release inside the one static arena is reported.
// Only the guards and the sanitizers' defaults may live in this folder.
#include <sanitizer/asan_interface.h>

#include "pc/heapguard.h"

// Two granules: an overrun of up to 16 bytes past any block is caught, also
// when the block's size is a multiple of 8.
uint16_t heapguard::RedZone() { return 16; }

void heapguard::Forbid(void* bytes, uint16_t count) { ASAN_POISON_MEMORY_REGION(bytes, count); }

void heapguard::Allow(void* bytes, uint16_t count) { ASAN_UNPOISON_MEMORY_REGION(bytes, count); }
