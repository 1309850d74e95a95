// Host backend: the text screen's cells, the shadow of what the terminal
// shows, the hardware cursor, and the output that brings the terminal up to
// date. Only the screen's model and its drawing may live here.
#include "display.h"

#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cp437.h"
#include "terminal.h"
#include "terminalio.h"

namespace display {
namespace {

// A cell that has held nothing of the tool's since the terminal showed its
// own content there (what was on the screen before the tool started): it
// reads as a blank, and the terminal keeps what it shows. Being no cell
// value, it also marks the shadow of such a place: the terminal's content
// there is not known.
constexpr uint32_t Untouched = 0x10000;
// A cell of a character that the code page lacks (of a file name): the first
// cell holds the character (bits 8 to 28) and the attribute (bits 0 to 7),
// each further one of its width the attribute alone.
constexpr uint32_t ForeignFirst = 0x80000000;
constexpr uint32_t ForeignRest = 0x40000000;
bool IsForeign(uint32_t cell) { return (cell & (ForeignFirst | ForeignRest)) != 0; }
char32_t ForeignCharacter(uint32_t cell) { return static_cast<char32_t>((cell & ~ForeignFirst) >> 8); }
uint8_t ForeignAttribute(uint32_t cell) { return static_cast<uint8_t>(cell); }
constexpr uint8_t PlainAttribute = 0x07;  // the terminal's default colours
constexpr video::Cell Blank = 0x0720;
constexpr int Unknown = -1;

// The characters queued for the placeholders about to be stored, and how
// many cells of the first are still to come.
struct Foreign {
    char32_t Character;
    uint8_t Width;
};
std::vector<Foreign> queued;
size_t queuedNext = 0;
uint8_t cellsLeft = 0;

bool ready = false;
uint16_t columns = 80;
uint16_t rows = 25;
std::vector<uint32_t> cells;  // what the tool has stored
std::vector<uint32_t> shown;  // what the terminal shows
// The cells stored since the last flush all lie in [dirtyFrom, dirtyTo).
size_t dirtyFrom = 0;
size_t dirtyTo = 0;

bool cursorKnown = false;
uint8_t cursorColumn = 0;
uint8_t cursorRow = 0;

// Where the terminal's cursor is and the colours it writes in now; a tool
// starts with the terminal in its default colours.
int terminalRow = Unknown;
int terminalColumn = Unknown;
int terminalAttribute = PlainAttribute;

// A terminal that cannot position its cursor (TERM unset or dumb, no answer
// to the cursor report), or whose position could not be asked because keys
// typed ahead are waiting for the shell: it gets the text as a plain stream,
// row by row as the cursor passes it, without any escape sequence. The
// stream has shown the screen up to this place.
bool plain = false;
int streamRow = 0;
int streamColumn = 0;

bool TermCannotPosition() {
    const char* term = getenv("TERM");
    return !term || !*term || strcmp(term, "dumb") == 0;
}

void Ready() {
    if (ready) return;
    ready = true;
    int fd = TerminalFd();
    winsize size;
    if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = std::min<uint16_t>(size.ws_col, 255);
        rows = std::min<uint16_t>(size.ws_row, 256);
    }
    cells.assign(size_t{columns} * rows, Untouched);
    shown.assign(cells.size(), Untouched);
    plain = TermCannotPosition();
}

void MarkStored(size_t from, size_t to) {
    if (from >= to) return;
    if (dirtyFrom == dirtyTo) {
        dirtyFrom = from;
        dirtyTo = to;
    } else {
        dirtyFrom = std::min(dirtyFrom, from);
        dirtyTo = std::max(dirtyTo, to);
    }
}

// The PC's colour numbers (blue 1, red 4) against the terminal's (red 1, blue 4).
constexpr int TerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendAttribute(std::string& out, uint8_t attribute) {
    attribute &= 0x7F;  // the blink bit is not shown
    if (attribute == terminalAttribute) return;
    terminalAttribute = attribute;
    if (attribute == PlainAttribute) {
        out += "\033[0m";
        return;
    }
    int foreground = (attribute & 0x08 ? 90 : 30) + TerminalColour[attribute & 7];
    int background = 40 + TerminalColour[(attribute >> 4) & 7];
    out += "\033[0;" + std::to_string(foreground) + ";" + std::to_string(background) + "m";
}

// The start of this row or of the next one is a carriage return or a new
// line away; anywhere else the cursor is placed.
void AppendMove(std::string& out, int row, int column) {
    if (row == terminalRow && column == terminalColumn) return;
    if (column == 0 && terminalRow != Unknown && (row == terminalRow || row == terminalRow + 1))
        out += row == terminalRow ? "\r" : "\r\n";
    else
        out += "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    terminalRow = row;
    terminalColumn = column;
}

// The width of a character of a foreign cell run starting at i.
size_t ForeignWidth(size_t i) {
    size_t width = 1;
    while (i + width < cells.size() && (cells[i + width] & ForeignRest) && (i + width) % columns != 0) ++width;
    return width;
}

// The cells of [from, to) that the terminal does not show yet, each at its
// place.
void AppendCells(std::string& out, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (cells[i] == shown[i]) continue;
        int row = static_cast<int>(i / columns);
        int column = static_cast<int>(i % columns);
        AppendMove(out, row, column);
        if (IsForeign(cells[i])) {
            // The character over its cells; a lone rest of one shows blank.
            AppendAttribute(out, ForeignAttribute(cells[i]));
            size_t width = cells[i] & ForeignFirst ? ForeignWidth(i) : 1;
            if (cells[i] & ForeignFirst) AppendUtf8(out, ForeignCharacter(cells[i]));
            else out += ' ';
            for (size_t k = 0; k < width; ++k) shown[i + k] = cells[i + k];
            i += width - 1;
            column += static_cast<int>(width) - 1;
            if (column + 1 < columns) {
                terminalColumn = column + 1;
            } else {
                terminalRow = Unknown;
                terminalColumn = Unknown;
            }
            continue;
        }
        auto cell = static_cast<video::Cell>(cells[i]);
        AppendAttribute(out, static_cast<uint8_t>(cell >> 8));
        AppendCp437AsUtf8(out, static_cast<uint8_t>(cell));
        shown[i] = cell;
        // Past the last column terminals wait to wrap, each in its own way.
        if (column + 1 < columns) {
            terminalColumn = column + 1;
        } else {
            terminalRow = Unknown;
            terminalColumn = Unknown;
        }
    }
}

// The cells and the shadow move up one row, as the terminal has; the
// terminal's new last row is blank in the default colours.
void ShiftUp() {
    size_t bottom = cells.size() - columns;
    std::copy(cells.begin() + columns, cells.end(), cells.begin());
    std::copy(shown.begin() + columns, shown.end(), shown.begin());
    for (size_t i = bottom; i < cells.size(); ++i) {
        shown[i] = Blank;
        if (cells[i] == Untouched) cells[i] = Blank;
    }
    if (dirtyFrom != dirtyTo) {
        dirtyFrom = dirtyFrom > columns ? dirtyFrom - columns : 0;
        dirtyTo = dirtyTo > columns ? dirtyTo - columns : 0;
    }
    MarkStored(bottom, cells.size());
}

// A plain stream's line end: a line feed alone where the terminal adds the
// carriage return itself, so that what it passes on holds no CR CR LF.
const char* StreamLineEnd() { return TerminalEndsLines() ? "\n" : "\r\n"; }

// What the plain stream shows of a cell: its character, the whole of a
// foreign one in its first cell and nothing in the rest.
void AppendShown(std::string& text, size_t i) {
    uint32_t cell = cells[i];
    if (cell & ForeignFirst) AppendUtf8(text, ForeignCharacter(cell));
    else if (cell & ForeignRest) return;
    else AppendCp437AsUtf8(text, cell == Untouched ? ' ' : static_cast<uint8_t>(cell & 0xFF));
}

// Plain: the stream shows the cells from where it stands up to the place
// given, each row it finishes without its trailing blanks and with a line
// end. A place behind the stream (the cursor sent back to the top of a
// cleared window) is where the stream goes on, on a row of its own.
void AppendStreamTo(std::string& out, int row, int column) {
    size_t from = size_t(streamRow) * columns + streamColumn;
    size_t to = size_t(row) * columns + column;
    if (to < from) {
        if (streamColumn != 0) out += StreamLineEnd();
        streamRow = row;
        streamColumn = column;
        return;
    }
    for (; streamRow <= row; ++streamRow, streamColumn = 0) {
        size_t start = size_t(streamRow) * columns;
        size_t end = streamRow == row ? start + column : start + columns;
        std::string text;
        for (size_t i = start + streamColumn; i < end; ++i) AppendShown(text, i);
        if (streamRow < row) text.erase(text.find_last_not_of(' ') + 1);
        out += text;
        if (streamRow == row) {
            streamColumn = column;
            return;
        }
        out += StreamLineEnd();
    }
}

// A real terminal scroll: the top row, as the tool wrote it, goes into the
// terminal's history. On a plain stream the top row is finished first when
// the stream still stands on it.
void ScrollScreen() {
    if (TerminalFd() >= 0) {
        std::string out;
        if (plain) {
            if (streamRow == 0) AppendStreamTo(out, 1, 0);
            --streamRow;
        } else {
            AppendCells(out, 0, columns);
            AppendAttribute(out, PlainAttribute);
            AppendMove(out, rows - 1, 0);
            out += '\n';
        }
        TerminalWrite(out);
    }
    ShiftUp();
}

// The whole screen was blanked (a window cleared for the next page): the
// terminal scrolls what it shows up into its history instead of erasing it,
// which looks the same and keeps the rows for the user to scroll back to.
void ScrollPageIntoHistory() {
    std::string out;
    AppendAttribute(out, PlainAttribute);
    AppendMove(out, rows - 1, 0);
    out.append(rows, '\n');
    TerminalWrite(out);
    std::fill(shown.begin(), shown.end(), Blank);
}

bool ScreenBlanked() {
    uint32_t first = cells[0];
    if ((first & 0xFF) != ' ' || first == Untouched) return false;
    for (uint32_t cell : cells)
        if (cell != first) return false;
    for (uint32_t cell : shown)
        if (cell != Blank) return true;
    return false;
}

void KnowCursor() {
    if (cursorKnown) return;
    Ready();
    cursorKnown = true;
    if (TerminalFd() < 0) return;
    int row, column;
    if (!plain && QueryTerminalCursor(row, column)) {
        row = std::min(row, rows - 1);
        column = std::min(column, columns - 1);
        terminalRow = row;
        terminalColumn = column;
    } else {
        // A terminal that does not report: the tool starts on a new line at
        // the bottom, and shows its text as a plain stream.
        plain = true;
        row = rows - 1;
        column = 0;
    }
    cursorRow = static_cast<uint8_t>(row);
    cursorColumn = static_cast<uint8_t>(column);
    streamRow = row;
    streamColumn = column;
}

}  // namespace

uint16_t Columns() {
    Ready();
    return columns;
}

void FollowTerminalSize() {
    Ready();
    // Asked of the terminal each time rather than noted from SIGWINCH: the
    // size is read once a page, and a signal could come after the key that
    // turns the page.
    winsize size;
    int fd = TerminalFd();
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return;
    uint16_t newColumns = std::min<uint16_t>(size.ws_col, 255);
    uint16_t newRows = std::min<uint16_t>(size.ws_row, 256);
    if (newColumns == columns && newRows == rows) return;
    // The terminal has rewrapped what it shows in its own way: none of it,
    // and not where its cursor stands, is known any more.
    columns = newColumns;
    rows = newRows;
    cells.assign(size_t{columns} * rows, Untouched);
    shown.assign(cells.size(), Untouched);
    dirtyFrom = dirtyTo = 0;
    terminalRow = terminalColumn = Unknown;
    cursorRow = static_cast<uint8_t>(std::min<int>(cursorRow, rows - 1));
    cursorColumn = static_cast<uint8_t>(std::min<int>(cursorColumn, columns - 1));
    streamRow = std::min<int>(streamRow, rows - 1);
    streamColumn = std::min<int>(streamColumn, columns - 1);
}

uint16_t Rows() {
    Ready();
    return rows;
}

void QueueForeignCharacter(char32_t character, uint8_t width) { queued.push_back(Foreign{character, width}); }

void ForgetForeignCharacters() {
    queued.clear();
    queuedNext = 0;
    cellsLeft = 0;
}

video::Cell Load(uint16_t cell) {
    Ready();
    if (cell >= cells.size() || cells[cell] == Untouched) return Blank;
    if (IsForeign(cells[cell])) return video::MakeCell(' ', ForeignAttribute(cells[cell]));
    return static_cast<video::Cell>(cells[cell]);
}

void Store(uint16_t cell, video::Cell value) {
    if ((value & 0xFF) == ForeignPlaceholder && queuedNext < queued.size()) {
        // The next cell of a queued character.
        Ready();
        const Foreign& foreign = queued[queuedNext];
        bool first = cellsLeft == 0;
        if (first) cellsLeft = foreign.Width;
        uint32_t attribute = value >> 8;
        uint32_t stored = first ? ForeignFirst | uint32_t(foreign.Character) << 8 | attribute : ForeignRest | attribute;
        if (--cellsLeft == 0) ++queuedNext;
        if (cell >= cells.size()) return;
        cells[cell] = stored;
        MarkStored(cell, size_t{cell} + 1);
        return;
    }
    Fill(cell, 1, value);
}

void Fill(uint16_t cell, uint16_t count, video::Cell value) {
    Ready();
    size_t end = std::min(cells.size(), size_t{cell} + count);
    for (size_t i = cell; i < end; ++i) cells[i] = value;
    MarkStored(cell, end);
    if (end == cells.size() && !plain && TerminalFd() >= 0 && ScreenBlanked()) ScrollPageIntoHistory();
}

void CopyUp(uint16_t to, uint16_t from, uint16_t count) {
    Ready();
    if (to == 0 && from == columns && count == cells.size() - columns) {
        ScrollScreen();
        return;
    }
    size_t moved = 0;
    for (; moved < count && size_t{from} + moved < cells.size() && size_t{to} + moved < cells.size(); ++moved) {
        uint32_t value = cells[from + moved];
        cells[to + moved] = value == Untouched ? Blank : value;
    }
    MarkStored(to, to + moved);
}

void GetCursor(uint8_t& column, uint8_t& row) {
    KnowCursor();
    column = cursorColumn;
    row = cursorRow;
}

void SetCursor(uint8_t column, uint8_t row) {
    Ready();
    cursorKnown = true;
    cursorColumn = column;
    cursorRow = row;
    Flush();
}

void Flush() {
    Ready();
    if (TerminalFd() < 0) {
        dirtyFrom = dirtyTo = 0;
        return;
    }
    std::string out;
    // The BIOS keeps a cursor off the screen; the terminal cannot.
    int row = std::min<int>(cursorRow, rows - 1);
    int column = std::min<int>(cursorColumn, columns - 1);
    if (plain) {
        if (cursorKnown) AppendStreamTo(out, row, column);
    } else {
        AppendCells(out, dirtyFrom, dirtyTo);
        if (cursorKnown) AppendMove(out, row, column);
    }
    dirtyFrom = dirtyTo = 0;
    TerminalWrite(out);
}

bool PlainStream() {
    KnowCursor();
    return plain;
}

void FlushForEcho() {
    KnowCursor();
    Flush();
    PlainColours();
}

void EchoedCell(uint16_t column, uint16_t row, uint8_t character) {
    Ready();
    size_t i = size_t{row} * columns + column;
    if (column >= columns || i >= cells.size()) return;
    cells[i] = shown[i] = video::MakeCell(character, PlainAttribute);
}

void EchoScrolled() {
    Ready();
    ShiftUp();
    // The terminal's new row is blank, as the console's own scroll below the
    // typed line will leave it.
    size_t bottom = cells.size() - columns;
    std::fill(cells.begin() + static_cast<long>(bottom), cells.end(), Blank);
}

void EchoEnded(uint16_t atColumn, uint16_t atRow, uint8_t column, uint8_t row) {
    terminalColumn = atColumn;
    terminalRow = atRow;
    streamColumn = atColumn;
    streamRow = atRow;
    cursorKnown = true;
    cursorColumn = column;
    cursorRow = row;
}

void EndRun() {
    Ready();
    if (TerminalFd() < 0) return;
    Flush();
    PlainColours();
    std::string out;
    // The shell's prompt starts on a row of its own.
    if (cursorKnown && (plain ? streamColumn : cursorColumn) != 0) {
        out += plain ? StreamLineEnd() : "\r\n";
        ReleaseCursor();
    }
    TerminalWrite(out);
}

bool ColoursInEffect() { return terminalAttribute != PlainAttribute; }

void PlainColours() {
    std::string out;
    AppendAttribute(out, PlainAttribute);
    TerminalWrite(out);
}

void ReleaseCursor() {
    cursorKnown = false;
    terminalRow = Unknown;
    terminalColumn = Unknown;
}

}  // namespace display
