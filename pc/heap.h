// The runtime's heap: an allocator over one fixed arena, with an
// out-of-memory hook, the largest free block, and the heap top and limit that
// a child program's memory is measured against. Blocks are released with the
// size they were taken with.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace heap {

// What the hook tells the allocator to do with a request it cannot meet.
enum class HookAnswer : uint8_t { Fail, Retry };
typedef HookAnswer (*OutOfMemoryHook)(uint16_t size);

// Takes the arena from the backend; called once, before the first request.
void Start();
void SetOutOfMemoryHook(OutOfMemoryHook hook);

// A block of `size` bytes, or null when the hook answers Fail.
void* Allocate(uint16_t size);
void Release(void* block, uint16_t size);

// The largest request that would succeed now.
uint16_t LargestFree();
// The bytes the heap can hand out, and the most that its blocks have ever
// spanned at once (its high-water mark).
uint16_t Size();
uint16_t PeakUse();

// Segments as DOS counts them: the first paragraph above the highest block in
// use, and the end of the arena.
uint16_t TopSegment();
uint16_t LimitSegment();

}  // namespace heap
