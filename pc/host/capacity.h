// Host backend: capacities of the strings that hold file names and paths,
// and of the blocks that files are read in. Nothing else may live here.
#pragma once

#include <stdint.h>

// A host file name cut to a DOS capacity would name another file, so every
// string that holds a name or a path is as long as a counted string can be.
constexpr uint8_t PathCapacity(uint8_t /*dosCapacity*/) { return 255; }
// A system call costs far more than a DOS read from the disk's cache, and
// memory is not short: files are read and written 32 KB at a time.
constexpr uint16_t BlockCapacity(uint16_t /*dosCapacity*/) { return 32768; }
