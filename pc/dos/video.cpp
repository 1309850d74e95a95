// DOS backend: text-mode video memory, reached through FS and, for the block
// operations, ES and DS held for the one instruction. Only the video memory
// calls may live here.
#include "pc/video.h"

#include "registers.h"

namespace video {

Cell Load(uint16_t segment, uint16_t cell) { return FarWord(segment, static_cast<uint16_t>(cell * 2)); }

void Store(uint16_t segment, uint16_t cell, Cell value) { SetFarWord(segment, static_cast<uint16_t>(cell * 2), value); }

void Fill(uint16_t segment, uint16_t cell, uint16_t count, Cell value) {
    uint16_t at = static_cast<uint16_t>(cell * 2);
    asm volatile("pushw %%es\n\tmovw %w2, %%es\n\trep stosw\n\tpopw %%es"
                 : "+D"(at), "+c"(count)
                 : "r"(segment), "a"(value)
                 : "memory");
}

void CopyUp(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
    uint16_t target = static_cast<uint16_t>(to * 2);
    uint16_t source = static_cast<uint16_t>(from * 2);
    asm volatile("pushw %%ds\n\tpushw %%es\n\tmovw %w3, %%ds\n\tmovw %w3, %%es\n\trep movsw\n\tpopw %%es\n\tpopw %%ds"
                 : "+D"(target), "+S"(source), "+c"(count)
                 : "r"(segment)
                 : "memory");
}

}  // namespace video
