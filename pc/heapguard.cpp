// The heap's guards in the plain build: no red zone, nothing marked. The
// checking build links pc/sanitizer/heapguard.cpp instead.
#include "pc/heapguard.h"

uint16_t heapguard::RedZone() { return 0; }

void heapguard::Forbid(void*, uint16_t) {}

void heapguard::Allow(void*, uint16_t) {}
