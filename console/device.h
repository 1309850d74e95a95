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
