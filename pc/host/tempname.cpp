// Host backend: where temporary names start. Only the reading of the
// kernel's random source may live here.
#include <sys/random.h>

#include "pc/bios.h"
#include "pc/tempname.h"

uint32_t dos::TemporaryNameSeed() {
    uint32_t seed;
    if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
    // No random source (a very old kernel): the names are still unique,
    // only foreseeable.
    return bios::TickCount();
}
