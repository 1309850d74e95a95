// The end of a run that met a drive which does not exist or is not ready:
// the message names the drive, where "file not found" would blame a file.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

struct DriveFault {
    uint16_t Error;  // dos::ErrorInvalidDrive, dos::ErrorDriveNotReady, or 0: none
    char Letter;     // the drive, upper case
};

// Asked at once after a DOS call on the path failed, before any other DOS
// call (a message printed in between would wipe what DOS knows of it).
DriveFault FindDriveFault(Text path);
// When the fault is one, shows so, naming the drive (as "G:"); whether it
// was one. A run that goes on after it ends with exit code 3.
bool ShowDriveFault(DriveFault fault);
// When the fault is one, shows so and ends the run with exit code 3;
// otherwise returns.
void EndAtDriveFault(DriveFault fault);
// The two at once, where nothing needs to be printed between them.
void EndAtDriveFault(Text path);
