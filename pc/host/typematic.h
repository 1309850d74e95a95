// Host backend: the keyboard BIOS's typematic settings in the units of the
// Linux console's keyboard repeat (milliseconds). Only this conversion may
// live here.
#pragma once

#include <stdint.h>

struct RepeatTiming {
    int DelayMs;   // before a held key starts repeating
    int PeriodMs;  // between repeats
};

// False for a delay above 3 or a rate above 31, which the BIOS does not know.
bool TypematicTiming(uint8_t delay, uint8_t rate, RepeatTiming& timing);
