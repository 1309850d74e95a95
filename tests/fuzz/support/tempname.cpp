// Fuzz support: temporary names start from the tick count, as on DOS, so
// that a run can be repeated name for name. Stands in for the host's
// tempname.cpp.
#include "pc/tempname.h"
#include "pc/bios.h"

uint32_t dos::TemporaryNameSeed() { return bios::TickCount(); }
