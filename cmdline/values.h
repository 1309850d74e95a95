// Value parsers for the filters: numbers, sizes with K and M, attribute
// letters, dates and times in the country's notation. Each reads from a
// 1-based position, advances it, and the caller ends the text with a blank.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

bool ParseWordValue(Text text, uint16_t& pos, uint16_t maximum, uint16_t& result);
bool ParseLongValue(Text text, uint16_t& pos, int32_t& result);
bool ParseAttributeLetters(Text text, uint16_t& pos, uint8_t& attributes);
bool ParseSizeValue(Text text, uint16_t& pos, int32_t& result);
bool ParseDayValue(Text text, uint16_t& pos, uint16_t& result);
bool ParseMonthValue(Text text, uint16_t& pos, uint16_t& result);
bool ParseDateValue(Text text, uint16_t& pos, uint16_t& result);
bool ParseTimeValue(Text text, uint16_t& pos, uint16_t& result);
