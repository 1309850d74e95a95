// DOS backend: blocks from DOS's memory allocation (INT 21h 48h), their
// bytes moved with the string instructions, the far side through FS when
// reading and ES when writing. Only far memory may live here.
#include "pc/farmemory.h"

#include "registers.h"

uint16_t farmemory::Allocate(uint16_t paragraphs) {
    Registers r = {0x4800, paragraphs, 0, 0, 0, 0};
    return DosCall(r) == 0 ? r.ax : 0;
}

void farmemory::Read(uint16_t segment, uint16_t offset, void* to, uint16_t size) {
    uint16_t target = Near(to);
    // Four bytes to a step, then the rest.
    uint16_t rest = size & 3;
    size = static_cast<uint16_t>(size >> 2);
    asm volatile("movw %w4, %%fs\n\trep movsl %%fs:(%%si), %%es:(%%di)\n\tmovw %w3, %%cx\n\trep movsb %%fs:(%%si), %%es:(%%di)"
                 : "+S"(offset), "+D"(target), "+c"(size)
                 : "r"(rest), "r"(segment)
                 : "memory");
}

void farmemory::Write(uint16_t segment, uint16_t offset, const void* from, uint16_t size) {
    uint16_t source = Near(from);
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+S"(source), "+D"(offset), "+c"(size)
                 : "r"(segment)
                 : "memory");
}
