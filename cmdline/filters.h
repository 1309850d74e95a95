// The file-selection filters :A, :R, :D, :T and :S: their values, read into
// the FileFilter of the option results.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// The letters of the filters (upper case): A, C, D, R, S, T and X.
bool IsFilterLetter(char letter);

// The filter of that letter (upper case) from its value, which ends in an
// added blank. Returns 0, 12 for a letter that is no such filter, or 14 for a
// value that does not parse or has characters left over.
uint8_t SetFileFilter(char letter, Text value);
