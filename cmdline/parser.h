// The option parser: reads the command line against a tool's option table,
// with switch groups, long options, response files, filters and the command
// capture, and leaves its findings in the option results.
#pragma once

#include <stdint.h>

#include "cmdline/options.h"

// Returns only when the line is valid and neither help nor the version was
// asked for; otherwise shows help, the version or the error and ends the
// program.
void ParseCommandLine(const OptionSpec* table, uint16_t tableBytes);
// Parses the program's command tail: the error code of the last error met,
// 0 for none.
uint8_t ParseOptions(const OptionSpec* table, uint16_t tableBytes);
// The same over a command tail laid out as DOS lays out the program's own
// (a length byte, then the characters).
uint8_t ParseOptionsInTail(const uint8_t* tail, const OptionSpec* table, uint16_t tableBytes);
