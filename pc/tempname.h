// The number a search for a free temporary file name starts from; each
// further candidate adds one to it. Someone who can tell it in advance can
// take the names first, in a directory others may write.
#pragma once

#include <stdint.h>

namespace dos {

// On DOS the BIOS tick count (one user, nobody to race); on the host a
// number from the kernel's random source.
uint32_t TemporaryNameSeed();

}  // namespace dos
