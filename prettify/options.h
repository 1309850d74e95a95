// prettify's option table: help, the version, the INCLUDE files, and the case styles of
// the two sections of the word list.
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
};
static_assert(sizeof PrettifyOptions == 288, "prettify's table has nine rows");
