// The multiplex interrupt (INT 2Fh): installation checks of resident programs.
#pragma once

#include <stdint.h>

namespace multiplex {

// INT 2Fh with AX and BX; returns AX as the resident program left it.
uint16_t Call(uint16_t ax, uint16_t bx);

}  // namespace multiplex
