// The screen writer: stores text straight into video memory with the console's
// own cursor, bell, backspace, tab stops, line ends, wrap and scroll; clears
// the window, moves the cursor, and drives the PC speaker.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

void ScreenWrite(Text text);
// The screen rows that the text and a line end after it take when written
// from the window's left edge: one, and one more for each row the cursor
// moves down.
uint16_t RowsTaken(Text text);
void ClearWindow();
void MoveCursor(uint16_t column, uint16_t row);  // 1-based within the window
void SpeakerOn(uint16_t frequency);
void SpeakerOff();
void WaitMilliseconds(uint16_t ms);
