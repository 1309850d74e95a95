// The screen writer: stores text straight into video memory with the console's
// own cursor, bell, backspace, tab stops, line ends, wrap and scroll; clears
// the window, moves the cursor, and drives the PC speaker.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

void ScreenWrite(Text text);
void ClearWindow();
void MoveCursor(uint16_t column, uint16_t row);  // 1-based within the window
void SpeakerOn(uint16_t frequency);
void SpeakerOff();
void WaitMilliseconds(uint16_t ms);
