// The screen writer: character and attribute pairs stored straight into video
// memory at the console's own cursor, with bell, backspace, tab, line feed and
// carriage return, wrap at the right edge and scroll at the bottom; the
// hardware cursor follows once per text. In a graphics mode the same through
// the BIOS teletype, whose cursor is the console's. Also the window clear, the
// cursor move and the PC speaker.
#include "console/writer.h"

#include "console/screen.h"
#include "pc/bios.h"
#include "pc/ports.h"
#include "pc/video.h"
#include "screenrules.h"

namespace {

constexpr char Bell = 0x07;
constexpr char Backspace = 0x08;
constexpr char Tab = 0x09;
constexpr char LineFeed = 0x0A;
constexpr char CarriageReturn = 0x0D;

constexpr uint16_t BellFrequency = 880;
constexpr uint16_t BellMilliseconds = 340;

constexpr uint32_t TimerClock = 1193180;
constexpr uint16_t TimerControl = 0x43;
constexpr uint16_t TimerChannel2 = 0x42;
constexpr uint8_t Channel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint16_t SpeakerPort = 0x61;
constexpr uint8_t SpeakerGates = 0x03;       // timer gate and speaker data

video::Cell Blank() { return video::MakeCell(' ', TextAttribute); }

uint16_t WindowWidth() { return static_cast<uint16_t>(WindowRight - WindowLeft + 1); }
uint16_t WindowHeight() { return static_cast<uint16_t>(WindowBottom - WindowTop + 1); }

// The window spans the full width, so its rows below the top are one block:
// one move scrolls them all, and the emptied last row is blanked.
void ScrollUp() {
    uint16_t moved = static_cast<uint16_t>((WindowHeight() - 1) * ScreenColumns);
    video::CopyUp(VideoSegment, WindowOrigin, static_cast<uint16_t>(WindowOrigin + ScreenColumns), moved);
    video::Fill(VideoSegment, static_cast<uint16_t>(WindowOrigin + moved), WindowWidth(), Blank());
}

// A cursor that left the window's last row goes back to it, the text moving up.
void ScrollTest(uint16_t& cell) {
    if (cell < WindowCells) return;
    cell = static_cast<uint16_t>(cell - ScreenColumns);
    ScrollUp();
}

void Beep() {
    SpeakerOn(BellFrequency);
    WaitMilliseconds(BellMilliseconds);
    SpeakerOff();
}

// The console's cursor where the BIOS's is.
void TakeBiosCursor() {
    uint16_t column, row;
    GetBiosCursor(column, row);
    CursorCell = static_cast<uint16_t>(ScreenColumns * (row - 1) + column - 1);
    CursorColumn = static_cast<uint16_t>(column - 1);
}

// A graphics mode has no cells to store: the teletype draws the characters
// and keeps the cursor, wrapping and scrolling as the cell writer does. Tabs
// become blanks, a backspace at a row's start goes to the end of the row
// above, and the bell is the console's own.
void TeletypeWrite(Text text) {
    for (unsigned i = 1; i <= text.Length; ++i) {
        char ch = text[i];
        if (ch == Tab || ch == Backspace) TakeBiosCursor();
        if (ch == Bell) {
            Beep();
        } else if (ch == Tab) {
            uint16_t blanks = static_cast<uint16_t>(TabWidth - CursorColumn % TabWidth);
            uint16_t room = static_cast<uint16_t>(WindowRight + 1 - CursorColumn);
            if (blanks > room) blanks = room;
            while (blanks-- > 0) bios::Teletype(VideoPage, ' ', TeletypeColour);
        } else if (ch == Backspace && CursorColumn == WindowLeft) {
            if (CursorCell >= ScreenColumns) SetBiosCursor(WindowRight + 1U, CursorCell / ScreenColumns);
        } else {
            if (ch == LineFeed && LineFeedStartsRow) bios::Teletype(VideoPage, CarriageReturn, TeletypeColour);
            bios::Teletype(VideoPage, static_cast<uint8_t>(ch), TeletypeColour);
        }
    }
    TakeBiosCursor();
}

}  // namespace

void ScreenWrite(Text text) {
    if (text.Empty()) return;
    if (TeletypeOutput) {
        TeletypeWrite(text);
        return;
    }
    uint16_t cell = CursorCell;
    for (unsigned i = 1; i <= text.Length; ++i) {
        char ch = text[i];
        switch (ch) {
        case Bell:
            Beep();
            break;
        case Backspace:
            if (CursorColumn > WindowLeft) {
                --cell;
                --CursorColumn;
            } else if (cell > WindowOrigin) {
                cell = static_cast<uint16_t>(cell - ScreenColumns + (WindowRight - WindowLeft));
                CursorColumn = WindowRight;
            }
            break;
        case Tab: {
            uint16_t blanks = static_cast<uint16_t>(TabWidth - cell % TabWidth);
            // Stops are counted on the cell index; on a width that is not a
            // multiple of the tab width the last stop of a row is its end.
            uint16_t room = static_cast<uint16_t>(WindowRight + 1 - CursorColumn);
            if (blanks > room) blanks = room;
            video::Fill(VideoSegment, cell, blanks, Blank());
            cell = static_cast<uint16_t>(cell + blanks);
            CursorColumn = static_cast<uint16_t>(CursorColumn + blanks);
            if (CursorColumn > WindowRight) {
                cell = static_cast<uint16_t>(cell + ScreenColumns - WindowRight - 1 + WindowLeft);
                CursorColumn = WindowLeft;
                ScrollTest(cell);
            }
            break;
        }
        case LineFeed:
            if (LineFeedStartsRow) {
                cell = static_cast<uint16_t>(cell - CursorColumn + WindowLeft);
                CursorColumn = WindowLeft;
            }
            cell = static_cast<uint16_t>(cell + ScreenColumns);
            ScrollTest(cell);
            break;
        case CarriageReturn:
            cell = static_cast<uint16_t>(cell - CursorColumn + WindowLeft);
            CursorColumn = WindowLeft;
            break;
        default:
            video::Store(VideoSegment, cell, video::MakeCell(static_cast<uint8_t>(ch), TextAttribute));
            if (CursorColumn != WindowRight) {
                ++cell;
                ++CursorColumn;
            } else {
                cell = static_cast<uint16_t>(cell - WindowRight + WindowLeft + ScreenColumns);
                CursorColumn = WindowLeft;
                ScrollTest(cell);
            }
            break;
        }
    }
    CursorCell = cell;
    bios::SetCursor(VideoPage, static_cast<uint8_t>(cell % ScreenColumns),
                    static_cast<uint8_t>(cell / ScreenColumns));
}

uint16_t RowsTaken(Text text) {
    uint16_t width = WindowWidth();
    uint16_t column = 0;
    uint16_t rows = 1;  // the line end's
    for (unsigned i = 1; i <= text.Length; ++i) {
        switch (text[i]) {
        case Bell:
            break;
        case Backspace:
            if (column > 0) --column;
            break;
        case Tab:
            column = static_cast<uint16_t>(column + TabWidth - column % TabWidth);
            if (column >= width) {
                column = 0;
                ++rows;
            }
            break;
        case LineFeed:
            if (LineFeedStartsRow) column = 0;
            ++rows;
            break;
        case CarriageReturn:
            column = 0;
            break;
        default:
            if (++column == width) {
                column = 0;
                ++rows;
            }
            break;
        }
    }
    return rows;
}

void ClearWindow() {
    MoveCursor(1, 1);
    if (TeletypeOutput) {
        bios::BlankWindow(static_cast<uint8_t>(WindowLeft), static_cast<uint8_t>(WindowTop),
                          static_cast<uint8_t>(WindowRight), static_cast<uint8_t>(WindowBottom), 0);
        return;
    }
    for (uint16_t row = 0; row < WindowHeight(); ++row)
        video::Fill(VideoSegment, static_cast<uint16_t>(WindowOrigin + row * ScreenColumns), WindowWidth(),
                    Blank());
}

void MoveCursor(uint16_t column, uint16_t row) {
    CursorCell = static_cast<uint16_t>((row - 1) * ScreenColumns + column + WindowOrigin - 1);
    CursorColumn = static_cast<uint16_t>(WindowLeft + column - 1);
    SetBiosCursor(static_cast<uint16_t>(WindowLeft + column), static_cast<uint16_t>(WindowTop + row));
}

void SpeakerOn(uint16_t frequency) {
    // Below 19 Hz the divisor no longer fits the timer's 16 bits.
    if (frequency <= 18) frequency = 19;
    uint16_t divisor = static_cast<uint16_t>(TimerClock / frequency);
    ports::Out(TimerControl, Channel2SquareWave);
    ports::Out(TimerChannel2, static_cast<uint8_t>(divisor & 0xFF));
    ports::Out(TimerChannel2, static_cast<uint8_t>(divisor >> 8));
    ports::Out(SpeakerPort, static_cast<uint8_t>(ports::In(SpeakerPort) | SpeakerGates));
}

void SpeakerOff() { ports::Out(SpeakerPort, static_cast<uint8_t>(ports::In(SpeakerPort) & 0xF8)); }

void WaitMilliseconds(uint16_t ms) { bios::Wait(static_cast<uint32_t>(ms) * 1000); }
