// DOS backend: interrupt vectors (INT 21h 25h and 35h), the far addresses of
// the program's routines, and the program's Ctrl-C and critical error
// handlers. Only those may live here.
#include "handlers.h"
#include "pc/dos.h"
#include "registers.h"

// The assembly handlers of start.S, and the routines the first ones call.
extern "C" {
void RoutineHandler0();
void RoutineHandler1();
void RoutineHandler2();
void RoutineHandler3();
void IgnoreInterrupt();
void ControlCHandler();
void CriticalErrorHandler();
void ChildBreakHandler();
bool ChildBreakNoted();
dos::InterruptRoutine InstalledRoutines[4];
}

namespace {

typedef void (*Handler)();
constexpr Handler RoutineHandlers[] = {RoutineHandler0, RoutineHandler1, RoutineHandler2, RoutineHandler3};
constexpr unsigned HandlerCount = sizeof RoutineHandlers / sizeof RoutineHandlers[0];

enum : uint8_t { ControlCVector = 0x23, CriticalErrorVector = 0x24 };

dos::FarPointer SystemControlC;
dos::FarPointer SystemCriticalError;

uint16_t CodeSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

dos::FarPointer InCode(Handler handler) {
    return dos::FarPointer{static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler)), CodeSegment()};
}

}  // namespace

dos::FarPointer dos::GetInterruptVector(uint8_t vector) {
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                 : "=r"(segment), "=b"(offset)
                 : "a"(static_cast<uint16_t>(0x3500 | vector))
                 : "memory");
    return FarPointer{offset, segment};
}

void dos::SetInterruptVector(uint8_t vector, FarPointer address) {
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2500 | vector)), "d"(address.Offset), "r"(address.Segment)
                 : "memory");
}

dos::FarPointer dos::RoutineAddress(InterruptRoutine routine) {
    unsigned index = 0;
    while (index < HandlerCount && InstalledRoutines[index] && InstalledRoutines[index] != routine) ++index;
    // More routines than a tool ever installs: a handler that does nothing.
    if (index == HandlerCount) return InCode(IgnoreInterrupt);
    InstalledRoutines[index] = routine;
    return InCode(RoutineHandlers[index]);
}

dos::FarPointer dos::ChildBreakWatch() { return InCode(ChildBreakHandler); }

bool dos::TakeChildBreak() { return ChildBreakNoted(); }

void InstallDosHandlers() {
    SystemControlC = dos::GetInterruptVector(ControlCVector);
    SystemCriticalError = dos::GetInterruptVector(CriticalErrorVector);
    UseOwnDosHandlers(true);
}

// DOS restores both vectors from the prefix when the program ends, so only
// a child's run needs them handed back by hand.
void UseOwnDosHandlers(bool own) {
    dos::SetInterruptVector(ControlCVector, own ? InCode(ControlCHandler) : SystemControlC);
    dos::SetInterruptVector(CriticalErrorVector, own ? InCode(CriticalErrorHandler) : SystemCriticalError);
}
