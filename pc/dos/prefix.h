// DOS backend: what the prefix code shares with the rest of the backend.
// Only that may live here.
#pragma once

#include <stdint.h>

// The segment of the program's environment block (prefix offset 2Ch).
uint16_t EnvironmentSegment();
