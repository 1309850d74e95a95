// DOS backend: where temporary names start. Only that choice may live here.
#include "pc/bios.h"
#include "pc/tempname.h"

uint32_t dos::TemporaryNameSeed() { return bios::TickCount(); }
