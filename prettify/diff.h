// What a check would change, as a unified diff: the hunks `diff -U1` prints
// for a source and its result, under the headers "--- a/NAME" and
// "+++ b/NAME" without dates. Only the case of words changes, so the lines
// correspond one to one: each hunk is found by reading both files ahead and
// then written by reading them again, and no hunk is ever held in memory.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// Makes the result of the source in a temporary file and writes the diff of
// the two to OutputFile, headed with `label`; the temporary file goes.
// Returns 0, or the exit code of a failure, which is reported.
uint8_t ShowDiff(Text source, Text label);

// Standard input copied to a temporary file, so that it can be read twice:
// `name` names it. Returns 0, or the exit code of a failure (reported; the
// name is then empty). The file goes with ReleaseStandardInput, or at the
// end of the run.
uint8_t HoldStandardInput(StringRef name);
void ReleaseStandardInput();
