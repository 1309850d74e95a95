// Child programs: runs another program (in practice the command interpreter)
// with the memory the tool does not use and the system's own interrupt
// handlers. The caller reads the DOS error and the child's exit code.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// Returns the DOS error of the load-and-execute call (0 when it ran).
uint16_t RunProgram(Text program, Text commandLine);
