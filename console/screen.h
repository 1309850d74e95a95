// Console state: the screen size, the video memory, the text attribute, the
// console's own cursor and the window, and in a graphics mode the teletype's
// colour; StartConsole fills it when a tool starts and binds the runtime's
// standard texts to the ScreenDevice.
#pragma once

#include <stdint.h>

extern uint16_t ScreenColumns;
extern uint16_t ScreenRows;
extern uint16_t VideoSegment;  // B800h colour, B000h monochrome; offset 0
extern uint8_t TextAttribute;
extern uint16_t TabWidth;
extern uint16_t CursorCell;
extern uint16_t CursorColumn;
extern uint8_t VideoPage;
// In a graphics mode the text goes through the BIOS teletype, which draws
// it, in this colour; a text mode takes it straight into video memory.
extern bool TeletypeOutput;
extern uint8_t TeletypeColour;

extern uint16_t WindowLeft;
extern uint16_t WindowTop;
extern uint16_t WindowRight;
extern uint16_t WindowBottom;
extern uint16_t WindowOrigin;
extern uint16_t WindowCells;

void StartConsole();
void DetectScreen();
// Takes the screen's size again where it may have changed (a terminal window
// resized): the size and the window, as DetectScreen sets them. Where it
// cannot change, nothing.
void FollowScreenSize();
uint8_t ReadIndexedPort(uint16_t port, uint8_t index);
bool IsColorAdapter();
bool IsGraphicsMode();
void SetBiosCursor(uint16_t column, uint16_t row);   // 1-based
void GetBiosCursor(uint16_t& column, uint16_t& row); // 1-based
