// The suite's version, which every tool gives on request: the line
// "prettify (DOS tools) 1.0.0", the tool's name, the suite's name from the
// message database and the version number the build was made as.
#pragma once

#include "frame/strings.h"

// The version number of the suite, as the build sets it.
extern const Text SuiteVersion;

// Writes the version line to OutputFile; without the suite's name (no
// database) it is the tool's name and the number.
void ShowVersion();
