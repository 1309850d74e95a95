// Memory outside the data segment: blocks that DOS hands out by the
// paragraph, each known by its segment. The compiler's pointers reach only
// the data segment, so bytes are copied in and out. A block lives until the
// program ends.
#pragma once

#include <stdint.h>

namespace farmemory {

// A block of `paragraphs` 16-byte paragraphs (at most 4096, 64 KB), or 0
// when there is no room for it.
uint16_t Allocate(uint16_t paragraphs);

// Copies `size` bytes from the block at `segment`, from its byte `offset`
// on, into the data segment, and back; the bytes lie within the block.
void Read(uint16_t segment, uint16_t offset, void* to, uint16_t size);
void Write(uint16_t segment, uint16_t offset, const void* from, uint16_t size);

}  // namespace farmemory
