// DOS backend: where temporary names start. Only that choice may live here.
#include "pc/tempname.h"
#include "pc/bios.h"

uint32_t dos::TemporaryNameSeed() { return bios::TickCount(); }
