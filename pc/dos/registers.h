// DOS backend: software interrupts with the general registers in and out,
// and far memory through FS (the compiler knows only near pointers). Only
// these register-level helpers may live here.
#pragma once

#include <stdint.h>

struct Registers {
    uint16_t ax, bx, cx, dx, si, di;
};

// INT n with the registers; DS and ES are the program's data segment, so
// pointers in DX, SI or DI are near pointers into it. True when the service
// set the carry flag (DOS's failure).
template <uint8_t Vector>
inline bool Interrupt(Registers& r) {
    bool carry;
    asm volatile("int %[vector]"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), "=@ccc"(carry)
                 : [vector] "i"(Vector)
                 : "memory");
    return carry;
}

// A DOS service: the error code in AX when carry is set, else 0.
inline uint16_t DosCall(Registers& r) { return Interrupt<0x21>(r) ? r.ax : 0; }

inline uint16_t Near(const void* pointer) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer)); }

// The program's data segment (SS = DS = ES).
inline uint16_t DataSegment() {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

inline uint8_t FarByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%%bx), %0" : "=q"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

inline uint16_t FarWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%%bx), %0" : "=r"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

inline uint32_t FarLong(uint16_t segment, uint16_t offset) {
    uint32_t value;
    asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%%bx), %0" : "=r"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

inline void SetFarByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%%bx)" : : "r"(segment), "b"(offset), "q"(value) : "memory");
}

inline void SetFarWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%%bx)" : : "r"(segment), "b"(offset), "r"(value) : "memory");
}
