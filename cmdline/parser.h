// The option parser: reads the command line against a tool's option table,
// with switch groups, long options, response files, filters and the command
// capture, and leaves its findings in the option results.
#pragma once

#include <stdint.h>

#include "cmdline/options.h"

// Returns only when the line is valid and help was not asked for; otherwise
// shows help or the error and ends the program.
void ParseCommandLine(const OptionSpec* table, uint16_t tableBytes);
// The error code of the last error met, 0 for none.
uint8_t ParseOptions(const OptionSpec* table, uint16_t tableBytes);
