// DOS backend: the arena the heap is carved from, the data segment from
// above the stack to its end. Only the arena may live here.
#include "pc/arena.h"

#include "registers.h"

// Set by the linker script, 16-byte aligned.
extern "C" uint8_t HeapStart[];

uint8_t* arena::Base() { return HeapStart; }

uint16_t arena::Size() { return static_cast<uint16_t>(0x10000 - Near(HeapStart)); }

uint16_t arena::BaseSegment() { return static_cast<uint16_t>(DataSegment() + Near(HeapStart) / 16); }
