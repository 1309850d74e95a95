// Drives: whether a call that failed on a path met a drive that does not
// exist or is not ready, so that the user hears of the drive rather than of
// a file that was never looked for.
#pragma once

#include <stdint.h>

namespace drives {

// To be asked at once after the failed call, before any other DOS call:
// ErrorInvalidDrive when the path's drive does not exist, ErrorDriveNotReady
// when it (or, for a path without a drive, the current drive) is not ready,
// else ErrorNone. `letter` is the drive's letter, in upper case.
uint16_t FaultOf(const char* path, char& letter);

}  // namespace drives
