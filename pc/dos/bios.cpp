// DOS backend: the BIOS services (INT 10h, 15h, 16h) and the BIOS data area
// at segment 40h. Only the BIOS calls may live here.
#include "pc/bios.h"

#include "registers.h"

namespace {

constexpr uint16_t DataAreaSegment = 0x40;
constexpr uint16_t TickCountAt = 0x6C;

}  // namespace

namespace bios {

// The BIOS answers in DX with the row in the high byte and the column in the low one: 0510h is row
// 5, column 16.
void GetCursor(uint8_t page, uint8_t& column, uint8_t& row) {
    Registers r = {0x0300, static_cast<uint16_t>(page << 8), 0, 0, 0, 0};
    Interrupt<0x10>(r);
    column = static_cast<uint8_t>(r.dx);
    row = static_cast<uint8_t>(r.dx >> 8);
}

void SetCursor(uint8_t page, uint8_t column, uint8_t row) {
    Registers r = {0x0200, static_cast<uint16_t>(page << 8), 0, static_cast<uint16_t>(row << 8 | column), 0, 0};
    Interrupt<0x10>(r);
}

void Teletype(uint8_t page, uint8_t character, uint8_t colour) {
    Registers r = {static_cast<uint16_t>(0x0E00 | character), static_cast<uint16_t>(page << 8 | colour), 0, 0, 0, 0};
    Interrupt<0x10>(r);
}

// AL = 0 makes the scroll call clear the whole window instead of moving lines. Both corners are
// inclusive and count from 0, so 79 and 24 give DX = 184Fh.
void BlankWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fill) {
    Registers r = {0x0600, static_cast<uint16_t>(fill << 8), static_cast<uint16_t>(top << 8 | left),
                   static_cast<uint16_t>(bottom << 8 | right), 0, 0};
    Interrupt<0x10>(r);
}

// BL goes in as 10h; a BIOS that knows the call overwrites it with the memory size, an older one
// leaves it.
bool HasEgaBios() {
    Registers r = {0x1200, 0x0010, 0, 0, 0, 0};
    Interrupt<0x10>(r);
    return (r.bx & 0xFF) != 0x10;
}

bool HasVgaBios() {
    Registers r = {0x1A00, 0, 0, 0, 0, 0};
    Interrupt<0x10>(r);
    return (r.ax & 0xFF) == 0x1A;
}

// The time travels in CX:DX: 100000 (186A0h) gives CX = 1, DX = 86A0h.
void Wait(uint32_t microseconds) {
    Registers r = {0x8600, 0, static_cast<uint16_t>(microseconds >> 16), static_cast<uint16_t>(microseconds), 0, 0};
    Interrupt<0x15>(r);
}

// The zero flag means no key, and `key` then stays unchanged. A key found stays in the buffer
// until ReadKey takes it.
bool KeyWaiting(uint16_t& key) {
    uint16_t ax = 0x1100;
    bool none;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory");
    if (!none) key = ax;
    return !none;
}

uint16_t ReadKey() {
    Registers r = {0x1000, 0, 0, 0, 0, 0};
    Interrupt<0x16>(r);
    return r.ax;
}

void SetTypematic(uint8_t delay, uint8_t rate) {
    Registers r = {0x0305, static_cast<uint16_t>(delay << 8 | rate), 0, 0, 0, 0};
    Interrupt<0x16>(r);
}

uint8_t DataAreaByte(uint16_t offset) { return FarByte(DataAreaSegment, offset); }

// The count restarts from 0 at midnight, so a later reading can be smaller.
uint32_t TickCount() { return FarLong(DataAreaSegment, TickCountAt); }

}  // namespace bios
