// The numbers keyspeed's options take: optional leading blanks, an optional
// sign, then decimal digits or '$' and hexadecimal digits, and nothing after.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// True when the whole text is such a number that fits a signed 32-bit value;
// hexadecimal values from 80000000h up stand for the negative numbers of the
// same bits.
bool ParseNumber(Text text, int32_t& number);
