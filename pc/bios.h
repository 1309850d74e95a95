// BIOS services: the video cursor (INT 10h), the wait service (INT 15h 86h),
// the keyboard (INT 16h) and the BIOS data area at segment 40h.
#pragma once

#include <stdint.h>

namespace bios {

// INT 10h 03h: DL column and DH row, both from 0.
void GetCursor(uint8_t page, uint8_t& column, uint8_t& row);
// INT 10h 02h.
void SetCursor(uint8_t page, uint8_t column, uint8_t row);
// INT 10h 0Eh, the teletype: the character at the page's cursor, in the
// colour (graphics modes draw it so); the BIOS carries out bell, backspace,
// line feed and carriage return, moves the cursor on, wraps at the right
// edge and scrolls at the bottom.
void Teletype(uint8_t page, uint8_t character, uint8_t colour);
// INT 10h 06h with AL = 0: blanks the rectangle of the page on show (columns
// and rows from 0) in the fill attribute, in a graphics mode its colour.
void BlankWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fill);
// INT 10h 12h with BL = 10h: an EGA or VGA BIOS answers with its
// configuration (BL changed); the older ones leave BL as it was.
bool HasEgaBios();
// INT 10h AX = 1A00h: a VGA BIOS answers its display combination call (AL = 1Ah).
bool HasVgaBios();

// INT 15h 86h: waits CX:DX microseconds; returns at once where the BIOS lacks it.
void Wait(uint32_t microseconds);

// INT 16h 11h: whether an enhanced keystroke waits, and which (AH scan code,
// AL character code); the key stays in the buffer.
bool KeyWaiting(uint16_t& key);
// INT 16h 10h: removes and returns the next keystroke, waiting for one.
uint16_t ReadKey();
// INT 16h AX = 0305h: typematic delay (BH) and rate (BL).
void SetTypematic(uint8_t delay, uint8_t rate);

// A byte and the 32-bit timer tick count (offset 6Ch) of the data area.
uint8_t DataAreaByte(uint16_t offset);
uint32_t TickCount();

// Offsets of the data-area bytes the console reads: the video mode, the
// columns, the offset of the page on show in video memory (a word), the
// page's number, and the rows less one (kept by EGA and VGA BIOSes).
enum : uint16_t {
    DataVideoMode = 0x49,
    DataScreenColumns = 0x4A,
    DataPageOffset = 0x4E,
    DataActivePage = 0x62,
    DataScreenRowsLess1 = 0x84,
};

}  // namespace bios
