// The file-selection filters :A, :R, :D, :T and :S: their values, read into
// the FileFilter of the option results; and the exclusion patterns of :X as
// they apply to the entries of a walk.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// The letters of the filters (upper case): A, C, D, R, S, T and X.
bool IsFilterLetter(char letter);

// The filter of that letter (upper case) from its value, which ends in an
// added blank. Returns 0, 12 for a letter that is no such filter, or 14 for a
// value that does not parse or has characters left over.
uint8_t SetFileFilter(char letter, Text value);

// Whether an :X pattern excludes the entry `name` (a file or a directory)
// found in `directory` (a path ending in '\' or ':', or empty): a pattern
// without a path separator matches the entry's own name, one with a
// separator ('\', or '/' for the host's users) the path as the tool prints
// it, `directory` and `name`. An excluded directory is not entered.
bool ExcludedEntry(Text directory, Text name);
// The same for a path given whole (a list of names): excluded when the file
// or one of the directories it lies in is.
bool ExcludedPath(Text path);
