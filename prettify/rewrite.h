// The rewriting pass: prettify copies a Pascal source character by character
// and writes every word its word lists know in the listed spelling, in code
// and in comments alike. String literals (a comment opens none, and each
// ends at its closing quote or at the line end) and the rest of a line after
// an exclamation mark outside them pass unchanged. The output has the input's length: a known word is
// replaced by a spelling of its own length, and everything else is copied.
#pragma once

#include "cmdline/options.h"
#include "frame/strings.h"

// Rewrites the input the argument names (empty: standard input) to standard
// output or, when a second argument follows, to a temporary file that then
// replaces the file that argument names. Failures end the program.
void RewriteFile(const ArgumentNode* argument);
