// Host backend: capacities of the strings that hold file names and paths.
// Nothing else may live here.
#pragma once

#include <stdint.h>

// A host file name cut to a DOS capacity would name another file, so every
// string that holds a name or a path is as long as a counted string can be.
constexpr uint8_t PathCapacity(uint8_t /*dosCapacity*/) { return 255; }
