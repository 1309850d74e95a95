// DOS backend: what the prefix code shares with the rest of the backend.
// Only that may live here.
#pragma once

#include <stdint.h>

// Keeps the prefix's segment and copies its command tail into the data
// segment, where the seam's near pointer can reach it.
void TakePrefix(uint16_t prefixSegment);

// The segment of the program's environment block (prefix offset 2Ch).
uint16_t EnvironmentSegment();
