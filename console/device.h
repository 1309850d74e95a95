// The ScreenDevice: the four handlers that let a text file write through the
// screen writer and read whole lines through DOS buffered keyboard input.
#pragma once

#include <stdint.h>

#include "frame/textfile.h"

// Binds the stream, closed, to the device; an open stream is closed first.
void AssignScreen(TextFile& stream);
uint16_t ScreenOpen(TextFile& stream);
uint16_t ScreenInOut(TextFile& stream);
uint16_t ScreenClose(TextFile& stream);

// While a line is read, handle 1 stands for the console, so that DOS's echo
// stays on the screen and out of a redirected output file. Puts back the
// handle's own entry when the program ends in the middle of a line read;
// otherwise does nothing.
void EndLineEcho();
