// Fuzz support: the BIOS services with no terminal behind them: an 80 x 25
// colour text screen of a VGA whose cursor is only remembered, waits that take no time, a tick
// count that moves by one per call, and a keyboard that gives the keys the
// input typed and then Esc, the key that stops every prompt. Stands in for
// the host's bios.cpp.
#include <string>

#include "harness.h"
#include "pc/bios.h"

namespace {

uint8_t cursorColumn, cursorRow;
std::string typed;
size_t nextKey;
uint32_t ticks;

constexpr uint16_t Escape = 0x011B;

uint16_t KeyOf(char c) { return static_cast<uint8_t>(c); }

}  // namespace

void harness::TypeKeys(const std::string& keys) {
    typed = keys;
    nextKey = 0;
}

void bios::GetCursor(uint8_t, uint8_t& column, uint8_t& row) {
    column = cursorColumn;
    row = cursorRow;
}

void bios::SetCursor(uint8_t, uint8_t column, uint8_t row) {
    cursorColumn = column;
    cursorRow = row;
}

// The screen is in a text mode, which the console writes itself: the
// services it uses in graphics modes alone change nothing.
void bios::Teletype(uint8_t, uint8_t, uint8_t) {}

void bios::BlankWindow(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}

bool bios::HasEgaBios() { return true; }

bool bios::HasVgaBios() { return true; }

void bios::Wait(uint32_t) {}

bool bios::KeyWaiting(uint16_t& key) {
    key = nextKey < typed.size() ? KeyOf(typed[nextKey]) : Escape;
    return true;
}

uint16_t bios::ReadKey() { return nextKey < typed.size() ? KeyOf(typed[nextKey++]) : Escape; }

void bios::SetTypematic(uint8_t, uint8_t) {}

uint8_t bios::DataAreaByte(uint16_t offset) {
    switch (offset) {
    case DataVideoMode: return 3;
    case DataScreenColumns: return 80;
    case DataScreenRowsLess1: return 24;
    default: return 0;
    }
}

uint32_t bios::TickCount() { return ++ticks; }
