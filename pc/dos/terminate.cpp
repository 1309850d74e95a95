// DOS backend: the end of the program (INT 21h 4Ch), and the report of the
// stack and heap it used to a measuring run. Only those may live here.
#include "pc/dos.h"
#include "pc/heap.h"
#include "registers.h"
#include "stackuse.h"

namespace {

// The tests measure each program's peak stack and heap over their runs:
// their harness puts this mark at the start of the BIOS's inter-application
// area, and a program that finds it leaves its figures behind it there. No
// other machine has the mark, so nothing else is ever written.
constexpr uint16_t BiosDataSegment = 0x40;
enum : uint16_t { MeasureMarkAt = 0xF0, StackPeakAt = 0xF2, StackSizeAt = 0xF4, HeapPeakAt = 0xF6, HeapSizeAt = 0xF8 };
constexpr uint16_t MeasureMark = 0x4D53;

void ReportUse() {
    if (FarWord(BiosDataSegment, MeasureMarkAt) != MeasureMark) return;
    SetFarWord(BiosDataSegment, StackPeakAt, StackPeakUse());
    SetFarWord(BiosDataSegment, StackSizeAt, StackBytes());
    SetFarWord(BiosDataSegment, HeapPeakAt, heap::PeakUse());
    SetFarWord(BiosDataSegment, HeapSizeAt, heap::Size());
}

}  // namespace

void dos::Terminate(uint8_t exitCode) {
    ReportUse();
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | exitCode)) : "memory");
    __builtin_unreachable();
}
