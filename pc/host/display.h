// Host backend: the text screen's cells as the terminal shows them - the cell
// array of the terminal's size, the shadow of what the terminal already shows,
// the hardware cursor, and the output that brings the terminal up to date.
// Only the screen's model and its drawing may live here.
#pragma once

#include <stdint.h>

#include "pc/video.h"

namespace display {

// The terminal's size (80 x 25 when it cannot be told), at most 255 x 256 so
// that the BIOS data area's bytes can hold it.
uint16_t Columns();
uint16_t Rows();
// Takes the terminal's size again, for a window that may have been resized:
// when it has changed, the cells become the new size's, none of them known
// to be shown. Only when the size is read for the screen, so that the cells
// stored meanwhile keep the size they were stored for.
void FollowTerminalSize();

// A character of a file name that code page 437 lacks, shown as the host's
// own in `width` cells (1 or 2, as the terminal shows it): the next `width`
// stores of the byte ForeignPlaceholder take it, the first cell showing the
// character and the others nothing. Such a cell reads back as a blank.
constexpr uint8_t ForeignPlaceholder = 0x00;
void QueueForeignCharacter(char32_t character, uint8_t width);
// Drops what is queued and not yet stored: a new name begins.
void ForgetForeignCharacters();

// A cell index past the screen reads as a blank and takes no stores.
video::Cell Load(uint16_t cell);
void Store(uint16_t cell, video::Cell value);
void Fill(uint16_t cell, uint16_t count, video::Cell value);
// Moving the whole screen up one row is shown as a terminal scroll, so that
// the rows that leave the top go into the terminal's own history; blanking
// the whole screen scrolls all it shows there.
void CopyUp(uint16_t to, uint16_t from, uint16_t count);

// The hardware cursor, row and column from 0. Where the tool starts, it is
// where the terminal's cursor is.
void GetCursor(uint8_t& column, uint8_t& row);
// Moves the hardware cursor and brings the terminal up to date.
void SetCursor(uint8_t column, uint8_t row);

// Shows every cell changed since the last flush and puts the terminal's
// cursor where the hardware cursor is.
void Flush();
// The terminal gets the screen as a plain stream: it cannot position its
// cursor, so nothing shown can be taken back.
bool PlainStream();
// Flushes and leaves the terminal writing in its default colours, the way
// the terminal's own echo of typed text will look.
void FlushForEcho();

// What the terminal did by itself while echoing a typed line: a character it
// shows at a place (in the default colours), a scroll of the whole screen, and
// where its cursor and the hardware cursor are afterwards.
void EchoedCell(uint16_t column, uint16_t row, uint8_t character);
void EchoScrolled();
void EchoEnded(uint16_t atColumn, uint16_t atRow, uint8_t cursorColumn, uint8_t cursorRow);

// The program ends while the terminal's cursor is somewhere of the terminal's
// own choosing: it is left there, no longer following the hardware cursor.
void ReleaseCursor();

// The run ends: every cell is shown, the terminal writes in its default
// colours again, and a row the cursor stopped in the middle of is ended.
void EndRun();
// The terminal writes in colours other than its default ones; read from the
// signal path, so only a plain read.
bool ColoursInEffect();
// Puts the terminal back into its default colours, if it is not in them.
void PlainColours();

}  // namespace display
