// prettify's option table: help, the version, the INCLUDE files, the case
// styles of the two sections of the word list, comments left as they
// stand, the project's word list left out, and the runs over many files:
// rewriting them in place, checking them (naming the files or showing a
// diff), the patterns a directory's tree is searched with, and the list of
// names that such a run also takes.
#pragma once

#include "cmdline/options.h"

constexpr OptionSpec PrettifyOptions[] = {
    OptionRow("HELP", "", '?', 0),
    VersionRow,
    OptionRow("INCLUDE", "", 'I', OptionRepeatable | OptionTakesValue),
    OptionRow("KEYWORDS", "U", 'K', OptionTakesValue),
    OptionRow("KEYWORDS", "L", 'K', OptionTakesValue),
    OptionRow("KEYWORDS", "C", 'K', OptionTakesValue),
    OptionRow("ROUTINES", "U", 'R', OptionTakesValue),
    OptionRow("ROUTINES", "L", 'R', OptionTakesValue),
    OptionRow("ROUTINES", "C", 'R', OptionTakesValue),
    OptionRow("WRITE", "", 'W', 0),
    OptionRow("CHECK", "", 'C', 0),
    OptionRow("MATCH", "", 'M', OptionRepeatable | OptionTakesValue),
    OptionRow("COMMENTS", "KEEP", 'L', 0),
    OptionRow("FILES-FROM", "", 'F', OptionTakesValue),
    OptionRow("NULL", "", 'Z', 0),
    OptionRow("DIFF", "", 'D', 0),
    OptionRow("NO-PROJECT", "", 'N', 0),
};
static_assert(sizeof PrettifyOptions == 17 * sizeof(OptionSpec), "a row is 32 bytes");

// The letters of the runs over many files.
const char WriteLetter = 'W';
const char CheckLetter = 'C';
const char MatchLetter = 'M';
// A check shows what it would change as a unified diff.
const char DiffLetter = 'D';
// No project word list is looked for.
const char NoProjectLetter = 'N';
// Comments are left as they stand.
const char KeepCommentsLetter = 'L';
// The names of a run over many files are also read from a list, and names
// are ended by a NUL (in a list, and in the -C list).
const char FilesFromLetter = 'F';
const char NullLetter = 'Z';
