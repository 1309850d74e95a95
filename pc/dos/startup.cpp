// DOS backend: what the program does before its constructors and main run.
// Only that may live here.
#include <stdint.h>

#include "handlers.h"
#include "prefix.h"

// Called by the entry code once the data segment is set up and cleared,
// with its argument on the stack.
extern "C" [[gnu::regparm(0)]] void StartProgram(uint32_t prefixSegment) {
    TakePrefix(static_cast<uint16_t>(prefixSegment));
    InstallDosHandlers();
}
