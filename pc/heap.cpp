// The runtime's heap over the backend's arena: first fit over an address-
// ordered free list, neighbours merged on release, and a heap top below which
// every block lies. Blocks come in 8-byte units; a free block keeps its link
// and its size in its own first bytes, so the heap needs no memory of its own.
// Every byte outside the blocks in use is guarded (heapguard.h), the heap's
// own access to a free block's first bytes included.
#include "pc/heap.h"

#include "pc/arena.h"
#include "pc/heapguard.h"

namespace heap {
namespace {

constexpr uint16_t Granule = 8;
constexpr uint16_t NoBlock = 0xFFFF;  // never a block offset: those are multiples of 8

// Lies at the start of every free block; offsets count from the heap's base.
struct FreeBlock {
    uint16_t Next;
    uint16_t Size;
};

bool started;
uint8_t* base;         // the arena's first byte at an 8-byte boundary
uint16_t baseSkip;     // bytes of the arena before that boundary
uint16_t usable;       // bytes from base to the end, whole granules only
uint16_t top;          // offset of the first byte above every block in use
uint16_t firstFree;    // the free block with the lowest address, or NoBlock
uint16_t peak;         // the highest the top has been
OutOfMemoryHook hook;

FreeBlock* At(uint16_t offset) { return reinterpret_cast<FreeBlock*>(base + offset); }

FreeBlock Read(uint16_t offset) {
    heapguard::Allow(At(offset), sizeof(FreeBlock));
    FreeBlock block = *At(offset);
    heapguard::Forbid(At(offset), sizeof(FreeBlock));
    return block;
}

void Write(uint16_t offset, uint16_t next, uint16_t size) {
    heapguard::Allow(At(offset), sizeof(FreeBlock));
    At(offset)->Next = next;
    At(offset)->Size = size;
    heapguard::Forbid(At(offset), sizeof(FreeBlock));
}

uint16_t NextOf(uint16_t offset) { return Read(offset).Next; }
uint16_t SizeOf(uint16_t offset) { return Read(offset).Size; }
void SetNext(uint16_t offset, uint16_t next) { Write(offset, next, SizeOf(offset)); }

// The bytes a request takes: its size and the red zone in whole granules; a
// request of 0 takes one so that every block is distinct.
uint32_t Footprint(uint16_t size) {
    uint32_t bytes = (static_cast<uint32_t>(size) + heapguard::RedZone() + Granule - 1) &
                     ~static_cast<uint32_t>(Granule - 1);
    return bytes == 0 ? Granule : bytes;
}

// The largest request whose footprint fits in `bytes`.
uint16_t LargestRequestIn(uint16_t bytes) {
    uint16_t redZone = heapguard::RedZone();
    return bytes > redZone ? static_cast<uint16_t>(bytes - redZone) : 0;
}

uint16_t ParagraphsAbove(uint32_t offset) { return static_cast<uint16_t>((offset + 15) / 16); }

// First fit among the free blocks; the front of the block is taken, so the
// rest stays where it was in the list.
void* TakeFree(uint16_t need) {
    uint16_t previous = NoBlock;
    for (uint16_t current = firstFree; current != NoBlock; current = NextOf(current)) {
        FreeBlock block = Read(current);
        if (block.Size >= need) {
            uint16_t next = block.Next;
            if (block.Size > need) {
                uint16_t rest = static_cast<uint16_t>(current + need);
                Write(rest, block.Next, static_cast<uint16_t>(block.Size - need));
                next = rest;
            }
            if (previous == NoBlock)
                firstFree = next;
            else
                SetNext(previous, next);
            return base + current;
        }
        previous = current;
    }
    return nullptr;
}

void* TakeAboveTop(uint16_t need) {
    if (need > usable - top) return nullptr;
    void* block = base + top;
    top = static_cast<uint16_t>(top + need);
    if (top > peak) peak = top;
    return block;
}

// After the top came down, a free block that now ends at it is the heap's
// end as well and joins the unused space.
void LowerTopOverFreeEnd() {
    uint16_t previous = NoBlock;
    uint16_t last = firstFree;
    if (last == NoBlock) return;
    while (NextOf(last) != NoBlock) {
        previous = last;
        last = NextOf(last);
    }
    if (last + SizeOf(last) != top) return;
    top = last;
    if (previous == NoBlock)
        firstFree = NoBlock;
    else
        SetNext(previous, NoBlock);
}

}  // namespace

void Start() {
    if (started) return;  // blocks taken before a later Start stay valid
    uint8_t* arenaBase = arena::Base();
    uint16_t arenaSize = arena::Size();
    baseSkip = static_cast<uint16_t>((Granule - reinterpret_cast<uintptr_t>(arenaBase) % Granule) % Granule);
    if (baseSkip > arenaSize) baseSkip = arenaSize;
    base = arenaBase + baseSkip;
    usable = static_cast<uint16_t>((arenaSize - baseSkip) & ~(Granule - 1));
    top = 0;
    firstFree = NoBlock;
    heapguard::Forbid(base, usable);
    started = true;
}

void SetOutOfMemoryHook(OutOfMemoryHook newHook) { hook = newHook; }

void* Allocate(uint16_t size) {
    Start();
    uint32_t need = Footprint(size);
    for (;;) {
        if (need <= usable) {
            void* block = TakeFree(static_cast<uint16_t>(need));
            if (!block) block = TakeAboveTop(static_cast<uint16_t>(need));
            if (block) {
                heapguard::Allow(block, size);
                return block;
            }
        }
        if (!hook || hook(size) == HookAnswer::Fail) return nullptr;
    }
}

void Release(void* block, uint16_t size) {
    if (!block) return;
    uint16_t offset = static_cast<uint16_t>(static_cast<uint8_t*>(block) - base);
    uint16_t length = static_cast<uint16_t>(Footprint(size));
    // A block above the top is free already; releasing it again would put
    // it in the free list twice.
    if (offset >= top) return;
    if (offset + length == top) {
        heapguard::Forbid(block, length);
        top = offset;
        LowerTopOverFreeEnd();
        return;
    }
    uint16_t previous = NoBlock;
    uint16_t next = firstFree;
    while (next != NoBlock && next < offset) {
        previous = next;
        next = NextOf(next);
    }
    // So is one that overlaps a free block.
    if (previous != NoBlock && previous + SizeOf(previous) > offset) return;
    if (next != NoBlock && offset + length > next) return;
    heapguard::Forbid(block, length);
    FreeBlock freed = {next, length};
    if (next != NoBlock && offset + length == next) {
        FreeBlock following = Read(next);
        freed.Size = static_cast<uint16_t>(length + following.Size);
        freed.Next = following.Next;
    }
    Write(offset, freed.Next, freed.Size);
    if (previous == NoBlock) {
        firstFree = offset;
    } else if (previous + SizeOf(previous) == offset) {
        Write(previous, freed.Next, static_cast<uint16_t>(SizeOf(previous) + freed.Size));
    } else {
        SetNext(previous, offset);
    }
}

uint16_t LargestFree() {
    Start();
    uint16_t largest = static_cast<uint16_t>(usable - top);
    for (uint16_t current = firstFree; current != NoBlock; current = NextOf(current))
        if (SizeOf(current) > largest) largest = SizeOf(current);
    return LargestRequestIn(largest);
}

uint16_t Size() {
    Start();
    return usable;
}

uint16_t PeakUse() { return peak; }

uint16_t TopSegment() {
    Start();
    return static_cast<uint16_t>(arena::BaseSegment() + ParagraphsAbove(static_cast<uint32_t>(baseSkip) + top));
}

uint16_t LimitSegment() {
    Start();
    return static_cast<uint16_t>(arena::BaseSegment() + ParagraphsAbove(arena::Size()));
}

}  // namespace heap
