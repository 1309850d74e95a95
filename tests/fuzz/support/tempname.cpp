// Fuzz support: temporary names start from the tick count, as on DOS, so
// that a run can be repeated name for name. Stands in for the host's
// tempname.cpp.
#include "pc/bios.h"
#include "pc/tempname.h"

uint32_t dos::TemporaryNameSeed() { return bios::TickCount(); }
