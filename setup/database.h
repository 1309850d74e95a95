// Where setup reads its texts: the distribution's own database first, so that
// the words match the distribution being installed, then where a move took
// the programs, then the directory setup was started from (an installed
// setup run from the distribution after its bin was moved away).
#pragma once

#include "frame/strings.h"

// `installed` is the programs directory a move filled, or empty.
void LocateSetupDatabase(Text installed);
// A run that cannot go on without the texts: names the database and the
// directories searched, and ends with exit code 3.
[[noreturn]] void EndWithoutSetupDatabase();
