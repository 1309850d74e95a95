// prettify over many files in one run: every plain argument a file, a
// wildcard or a directory tree, each file rewritten in place (or, in a
// check, only named when it is not as the word lists spell it), a failure in
// one file reported and the run going on, and one closing line that counts
// the files.
#pragma once

#include "cmdline/options.h"

// The exit code of a check that found files to rewrite: distinct from every
// failure's code, which wins over it.
const uint8_t CheckFoundChanges = 5;

// Runs over the files the arguments name (an empty argument: standard
// input, checked only) and ends the program. With `replace` files are
// rewritten, else checked: each file to rewrite is named or, with DIFF,
// shown as a diff. The closing line names the project's word list when one
// was read.
[[noreturn]] void RunOverFiles(const ArgumentNode* arguments, bool replace);
