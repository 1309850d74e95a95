// DOS backend: capacities of the strings that hold file names and paths,
// and of the blocks that files are read in. Nothing else may live here.
#pragma once

#include <stdint.h>

// DOS names and paths are short: each string keeps the capacity DOS allows.
constexpr uint8_t PathCapacity(uint8_t dosCapacity) { return dosCapacity; }
// Every buffer comes out of the one data segment: blocks keep DOS's size.
constexpr uint16_t BlockCapacity(uint16_t dosCapacity) { return dosCapacity; }
