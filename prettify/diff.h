// What a check would change, as a unified diff: the hunks `diff -U1` prints
// for a source and its result, under the headers "--- a/NAME" and
// "+++ b/NAME" without dates. Only the case of words changes, so the lines
// correspond one to one: each hunk is found by reading both files ahead and
// then written by reading them again, and no hunk is ever held in memory.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// One source of a check, as PassSource takes it (empty: standard input,
// which is first held in a temporary file, to be read twice, and named "-"),
// with its diff written to OutputFile when it would change. The result is
// made in a temporary file that then goes. A failure of the diff is reported
// and gives SourceFailed, with its exit code in `failureCode`.
uint8_t DiffSource(Text name, uint8_t& failureCode);
