// The console state and its start: finds the video memory, the screen size,
// the cursor and the text attribute, and binds the runtime's standard texts
// to the ScreenDevice.
#include "console/screen.h"

#include "console/device.h"
#include "frame/textfile.h"
#include "pc/bios.h"
#include "pc/ports.h"
#include "pc/video.h"
#include "screenrules.h"

uint16_t ScreenColumns;
uint16_t ScreenRows;
uint16_t VideoSegment;
uint8_t TextAttribute;
uint16_t TabWidth;
uint16_t CursorCell;
uint16_t CursorColumn;
uint8_t VideoPage;
bool TeletypeOutput;
uint8_t TeletypeColour;

uint16_t WindowLeft;
uint16_t WindowTop;
uint16_t WindowRight;
uint16_t WindowBottom;
uint16_t WindowOrigin;
uint16_t WindowCells;

namespace {

constexpr uint16_t ColorSegment = 0xB800;
constexpr uint16_t MonochromeSegment = 0xB000;
constexpr uint8_t MonochromeMode = 7;
constexpr uint16_t GraphicsIndex = 0x3CE;
constexpr uint8_t GraphicsMisc = 6;
// Light grey on black, the colours DOS starts with.
constexpr uint8_t PlainAttribute = 0x07;

// The BIOS's size of the mode, in character cells (a graphics mode's too,
// which the teletype writes in); the window is the whole screen. Only an EGA
// or VGA BIOS keeps the row count; the older adapters have 25 rows.
void ReadScreenSize() {
    ScreenColumns = bios::DataAreaByte(bios::DataScreenColumns);
    ScreenRows = 25;
    if (bios::HasEgaBios()) ScreenRows = static_cast<uint16_t>(bios::DataAreaByte(bios::DataScreenRowsLess1) + 1);
    WindowLeft = 0;
    WindowTop = 0;
    WindowRight = static_cast<uint16_t>(ScreenColumns - 1);
    WindowBottom = static_cast<uint16_t>(ScreenRows - 1);
    WindowCells = static_cast<uint16_t>((WindowBottom - WindowTop + 1) * ScreenColumns);
}

}  // namespace

void StartConsole() {
    TabWidth = 8;
    DetectScreen();
    AssignScreen(StandardOutput);
    RewriteText(StandardOutput);
    AssignScreen(StandardInput);
    ResetText(StandardInput);
}

// The screen as the video BIOS keeps it in its data area. The adapter's
// registers cannot say: a monochrome, Hercules or CGA card has no readable
// ones (the reads give all ones), and an EGA's are write-only; only a VGA's
// tell a graphics mode.
void DetectScreen() {
    WindowOrigin = 0;
    // The page on show: its cells start where the BIOS says, and the BIOS's
    // cursor calls name it.
    VideoPage = bios::DataAreaByte(bios::DataActivePage);
    uint16_t pageOffset = static_cast<uint16_t>(bios::DataAreaByte(bios::DataPageOffset) |
                                                bios::DataAreaByte(bios::DataPageOffset + 1) << 8);
    VideoSegment = static_cast<uint16_t>((IsColorAdapter() ? ColorSegment : MonochromeSegment) + pageOffset / 16);
    TeletypeOutput = IsGraphicsMode();
    // A colour that shows: the last of CGA's four in modes 4 and 5, the one
    // of its two in mode 6, white in the EGA's and VGA's modes.
    uint8_t mode = bios::DataAreaByte(bios::DataVideoMode);
    TeletypeColour = mode == 4 || mode == 5 ? 3 : mode == 6 ? 1 : 15;
    ReadScreenSize();

    uint16_t column, row;
    GetBiosCursor(column, row);
    CursorCell = static_cast<uint16_t>(ScreenColumns * (row - 1) + column - 1);
    CursorColumn = static_cast<uint16_t>(column - 1);

    // The row above the cursor normally holds the command that started the
    // tool, so its colours are the ones the command interpreter uses. On the
    // top row there is none to copy, and a graphics mode has no cells.
    if (row >= 2 && !TeletypeOutput)
        TextAttribute = static_cast<uint8_t>(
            video::Load(VideoSegment, static_cast<uint16_t>(ScreenColumns * (row - 2))) >> 8);
    else
        TextAttribute = PlainAttribute;
}

void FollowScreenSize() {
    if (!ScreenMayResize) return;
    ReadScreenSize();
    // The cursor stays within the screen; the caller puts it where it wants.
    if (CursorColumn > WindowRight) CursorColumn = WindowRight;
    if (CursorCell >= WindowCells) CursorCell = static_cast<uint16_t>(WindowCells - ScreenColumns + CursorColumn);
}

uint8_t ReadIndexedPort(uint16_t port, uint8_t index) {
    ports::Out(port, index);
    return ports::In(static_cast<uint16_t>(port + 1));
}

// Every mode but 7, the monochrome text mode, has its cells in colour memory.
bool IsColorAdapter() { return bios::DataAreaByte(bios::DataVideoMode) != MonochromeMode; }

// A VGA says so in its Graphics Controller's Miscellaneous register, which
// also knows the text modes of its own above mode 7; on an EGA the register
// cannot be read, and the EGA and older adapters have only the BIOS's
// standard modes, 0 to 3 and 7 in text.
bool IsGraphicsMode() {
    if (bios::HasVgaBios()) return (ReadIndexedPort(GraphicsIndex, GraphicsMisc) & 1) != 0;
    uint8_t mode = bios::DataAreaByte(bios::DataVideoMode);
    return mode > 3 && mode != MonochromeMode;
}

void SetBiosCursor(uint16_t column, uint16_t row) {
    bios::SetCursor(VideoPage, static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

void GetBiosCursor(uint16_t& column, uint16_t& row) {
    uint8_t biosColumn, biosRow;
    bios::GetCursor(VideoPage, biosColumn, biosRow);
    column = static_cast<uint16_t>(biosColumn + 1);
    row = static_cast<uint16_t>(biosRow + 1);
}
