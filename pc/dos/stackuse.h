// DOS backend: how much of its stack the run has used, found from the
// pattern the entry code paints it with. Only that may live here.
#pragma once

#include <stdint.h>

// Bytes from the stack's top to the deepest word the run changed.
uint16_t StackPeakUse();
// The stack's size.
uint16_t StackBytes();
