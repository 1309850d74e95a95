// DOS backend: capacities of the strings that hold file names and paths.
// Nothing else may live here.
#pragma once

#include <stdint.h>

// DOS names and paths are short: each string keeps the capacity DOS allows.
constexpr uint8_t PathCapacity(uint8_t dosCapacity) { return dosCapacity; }
