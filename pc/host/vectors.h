// Host backend: the interrupt vector table as the SIGINT handler reads it.
// Only the look-up of the routine a vector holds may live here.
#pragma once

#include <stdint.h>

#include "pc/dos.h"

// The routine of the program that a vector holds, or null while it holds an
// address that is not one of the program's routines (the BIOS's own).
// Safe to call from a signal handler.
dos::InterruptRoutine InstalledRoutine(uint8_t vector);
