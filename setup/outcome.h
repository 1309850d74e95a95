// How a run that was not stopped ends. A copy that failed, a directory that
// could not be made and batch files that could not be written each let the
// run go on to its end (the other files are still worth writing), and then
// end it with 4, so that a batch file testing ERRORLEVEL sees the failure.
#pragma once

#include <stdint.h>

void NoteIncomplete();
// 0, or 4 once anything was noted.
uint16_t FinalExitCode();
