// Host backend: the interrupt vector table (INT 21h 25h and 35h) and the far
// addresses of the program's routines. Only the table and the routine
// addresses may live here.
#include "vectors.h"

#include <signal.h>

#include <array>

#include "pc/psp.h"
#include "trace.h"

namespace {

// Every vector starts out at the BIOS's dummy handler, a lone IRET: on the
// host no system handler stands behind any of them.
constexpr dos::FarPointer BiosIret = {0xFF53, 0xF000};

constexpr std::array<dos::FarPointer, 256> StartupVectors() {
    std::array<dos::FarPointer, 256> vectors{};
    for (auto& vector : vectors) vector = BiosIret;
    return vectors;
}
constinit std::array<dos::FarPointer, 256> Vectors = StartupVectors();

// The program's routines get addresses in its code segment, the paragraph
// after its prefix, one small slot apart, so that each is a distinct far
// pointer that can be stored in the table and recognised again.
constexpr int MaxRoutines = 32;
constexpr uint16_t FirstRoutineOffset = 0x0100;
constexpr uint16_t RoutineSlot = 0x10;
dos::InterruptRoutine Routines[MaxRoutines];
int RoutineCount = 0;

uint16_t CodeSegment() { return static_cast<uint16_t>(psp::Segment() + 0x10); }

// The table and the routines are changed with SIGINT held back, so that the
// handler never reads half a far pointer or a routine not yet stored.
class SigintHeld {
public:
    SigintHeld() {
        sigset_t sigint;
        sigemptyset(&sigint);
        sigaddset(&sigint, SIGINT);
        sigprocmask(SIG_BLOCK, &sigint, &saved_);
    }
    ~SigintHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

private:
    sigset_t saved_;
};

}  // namespace

namespace {

// SIGINT reaches the child as well: the break only needs noting.
volatile sig_atomic_t ChildBroken;

void NoteChildBreak() { ChildBroken = 1; }

}  // namespace

dos::FarPointer dos::ChildBreakWatch() { return RoutineAddress(NoteChildBreak); }

bool dos::TakeChildBreak() {
    bool broken = ChildBroken != 0;
    ChildBroken = 0;
    return broken;
}

dos::InterruptRoutine InstalledRoutine(uint8_t vector) {
    dos::FarPointer address = Vectors[vector];
    if (address.Segment != CodeSegment() || address.Offset < FirstRoutineOffset) return nullptr;
    unsigned distance = address.Offset - FirstRoutineOffset;
    if (distance % RoutineSlot != 0) return nullptr;
    unsigned index = distance / RoutineSlot;
    return index < static_cast<unsigned>(RoutineCount) ? Routines[index] : nullptr;
}

dos::FarPointer dos::GetInterruptVector(uint8_t vector) {
    Trace("int21 ah=35 al=%02x", vector);
    return Vectors[vector];
}

void dos::SetInterruptVector(uint8_t vector, FarPointer address) {
    Trace("int21 ah=25 al=%02x ds:dx=%04x:%04x", vector, address.Segment, address.Offset);
    SigintHeld held;
    Vectors[vector] = address;
}

dos::FarPointer dos::RoutineAddress(InterruptRoutine routine) {
    SigintHeld held;
    int index = 0;
    while (index < RoutineCount && Routines[index] != routine) ++index;
    if (index == RoutineCount) {
        // More routines than a tool ever installs: the address of the BIOS's
        // IRET, which the table holds harmlessly and which calls nothing.
        if (index == MaxRoutines) return BiosIret;
        Routines[index] = routine;
        RoutineCount = index + 1;
    }
    return FarPointer{static_cast<uint16_t>(FirstRoutineOffset + index * RoutineSlot), CodeSegment()};
}
