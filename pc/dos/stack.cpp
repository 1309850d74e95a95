// DOS backend: the stack's bounds. The entry code paints the stack, which
// lies just above the uninitialised data, with a pattern; the lowest words
// are its guard, which a stack that stayed within its bounds never touches.
// Only the guard, its check and the measure of the stack's use may live here.
#include "pc/stack.h"

#include "pc/dos.h"
#include "registers.h"
#include "stackuse.h"

// Set by the linker script and the entry code (start.S).
extern "C" {
extern uint16_t StackBottom[];
extern uint8_t StackTop[];
void RestoreEntryBreakVector();
}

namespace {

// The word start.S paints the stack with.
constexpr uint16_t StackPaint = 0xA55A;
constexpr uint16_t GuardWords = 8;

bool GuardIntact() {
    for (uint16_t i = 0; i < GuardWords; ++i)
        if (StackBottom[i] != StackPaint) return false;
    return true;
}

}  // namespace

void stack::Check() {
    if (GuardIntact()) return;
    // The data below the stack may be damaged, the saved vectors among them:
    // the vector goes back from the code segment's copy, and the message
    // comes from constant data, straight through DOS.
    RestoreEntryBreakVector();
    static const char message[] = "Stack overflow: the program has ended.\r\n";
    Registers r = {0x4000, 2, sizeof message - 1, Near(message), 0, 0};
    DosCall(r);
    dos::Terminate(1);
}

uint16_t StackPeakUse() {
    const uint16_t* word = StackBottom;
    while (word < reinterpret_cast<const uint16_t*>(StackTop) && *word == StackPaint) ++word;
    return static_cast<uint16_t>(StackTop - reinterpret_cast<const uint8_t*>(word));
}

uint16_t StackBytes() { return static_cast<uint16_t>(StackTop - reinterpret_cast<uint8_t*>(StackBottom)); }
