// Host backend: DOS buffered keyboard input (function 0Ah of pc/dos.h) - a
// line typed at the terminal and edited as DOS edits it, or a line of
// redirected standard input, left on the screen the way DOS leaves it. Only
// buffered keyboard input may live here.
//
// At a terminal that positions its cursor the keys are read raw and the line
// is echoed into the screen's cells, as DOS echoes it through the BIOS: a
// character is entered (UTF-8 as the code page 437 character it shows),
// Backspace and the left cursor key take the last one back, Esc clears the
// line and goes on below it after a backslash, a key that is no character (the
// other cursor keys, the function keys) is not entered, a key past the
// buffer's room beeps and is refused, Enter ends the line and Ctrl-C ends the
// program. A plain stream cannot take anything back, so there the terminal's
// own line editing stays, and the keys that are no characters are taken out of
// the line it gives.
#include "pc/dos.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "breaks.h"
#include "cp437.h"
#include "display.h"
#include "keys.h"
#include "terminal.h"
#include "temporaries.h"
#include "terminalio.h"
#include "trace.h"

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t Substitute = '?';  // a typed character code page 437 lacks
constexpr uint16_t TabStop = 8;
constexpr video::Cell Blank = 0x0720;
constexpr uint8_t CtrlCExitCode = 255;
constexpr uint8_t Escape = 0x1B;
constexpr uint8_t BackspaceCode = 0x08;
constexpr uint8_t CtrlC = 0x03;
constexpr uint8_t CtrlD = 0x04;
// What DOS's line input gives for Ctrl-Z: the end of input.
constexpr char EndOfInput = 0x1A;
constexpr uint8_t ScanLeft = 0x4B;
// How long a wait for a key goes before it looks for a break again.
constexpr int BreakCheckMs = 100;

// Ctrl-C during buffered input ends the program, as DOS's Ctrl-C check does
// (a signal that asks the program to end, too), without the program's exit:
// its temporary files go here.
void CheckBreak() {
    if (!BreakArrivedDuringInput()) return;
    RemoveTemporaries();
    if (TerminalFd() >= 0) {
        // The terminal has shown ^C after the typed text; the next prompt
        // comes on a line of its own, wherever the terminal has put it.
        display::ReleaseCursor();
        TerminalWrite("\r\n");
    }
    dos::Terminate(CtrlCExitCode);
}

// Reads standard input once input is there. SIGINT is let in only before
// each check and during the wait itself, so that a Ctrl-C cannot slip in
// between the check and the wait and leave the read waiting for a line the
// terminal has thrown away.
ssize_t ReadInput(void* bytes, size_t room) {
    sigset_t interrupt, others;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &others);
    int ready;
    do {
        sigprocmask(SIG_SETMASK, &others, nullptr);
        CheckBreak();
        sigprocmask(SIG_BLOCK, &interrupt, nullptr);
        pollfd input = {0, POLLIN, 0};
        ready = ppoll(&input, 1, nullptr, &others);
    } while (ready < 0 && errno == EINTR);
    sigprocmask(SIG_SETMASK, &others, nullptr);
    ssize_t n;
    do n = read(0, bytes, room);
    while (n < 0 && errno == EINTR && !BreakArrivedDuringInput());
    CheckBreak();
    return n;
}

// One chunk of a line in the terminal's canonical mode: the bytes of the
// typed line, and whether the user ended it with Enter. Line mode has no
// end-of-file key, so a line without Enter is one the terminal broke off
// (it hung up, or a terminal set up by someone else ended it its own way).
std::string ReadTerminalLine(bool& entered) {
    std::string line;
    entered = false;
    char bytes[4096];
    for (;;) {
        ssize_t n = ReadInput(bytes, sizeof bytes);
        if (n <= 0) break;
        line.append(bytes, static_cast<size_t>(n));
        if (line.back() == '\n') {
            line.pop_back();
            entered = true;
            break;
        }
        // A line longer than the chunk goes on; a short one ended without Enter.
        if (static_cast<size_t>(n) < sizeof bytes) break;
    }
    return line;
}

// One line of redirected input as it stands, without its line end; read a
// byte at a time so that nothing past it is taken from the input.
std::string ReadStandardLine() {
    std::string line;
    for (;;) {
        char byte;
        ssize_t n = ReadInput(&byte, 1);
        if (n != 1 || byte == '\n') break;
        line += byte;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Calls back for each character of UTF-8 text: its code point.
template <typename Each>
void ForEachCharacter(const std::string& text, Each each) {
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<uint8_t>(text[i]);
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        size_t k = 1;
        for (; k < length && i + k < text.size() && (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80; ++k)
            c = c << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        if (k < length) c = Substitute;  // a broken sequence
        each(c);
        i += k;
    }
}

// The line a terminal's own editing gave, as DOS would have taken the keys:
// the escape sequences of keys that are no characters are dropped, and an
// Esc by itself clears what was typed before it.
std::string DropNonCharacters(const std::string& typed) {
    std::string line;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (static_cast<uint8_t>(typed[i]) != Escape) {
            line += typed[i];
            continue;
        }
        char next = i + 1 < typed.size() ? typed[i + 1] : '\0';
        if (next == '[') {
            // ESC [ parameters intermediates final
            i += 2;
            while (i < typed.size() && !(typed[i] >= 0x40 && typed[i] <= 0x7E)) ++i;
        } else if (next == 'O') {
            i += 2;
        } else {
            line.clear();
        }
    }
    return line;
}

std::string ToCp437(const std::string& utf8) {
    std::string codes;
    ForEachCharacter(utf8, [&](char32_t c) {
        uint8_t code = Substitute;
        if (c < 0x80) code = static_cast<uint8_t>(c);
        else UnicodeToCp437(c, code);
        codes += static_cast<char>(code);
    });
    return codes;
}

bool EchoesControls() {
    termios settings;
    return tcgetattr(TerminalFd(), &settings) == 0 && (settings.c_lflag & ECHOCTL);
}

// The terminal has echoed the typed line from the hardware cursor on, and
// Enter as a new line: the cells take what it shows, the cells and the shadow
// move with each scroll it made, and the cursor goes where DOS leaves it, at
// the start of the line's last row. When the new line scrolled, that row is
// one higher than where DOS would have it, and the screen one row further
// up - just as it will be once the console has moved down below the line.
void FollowTerminalEcho(const std::string& typed, bool entered) {
    const uint16_t columns = display::Columns();
    const uint16_t rows = display::Rows();
    uint8_t startColumn, startRow;
    display::GetCursor(startColumn, startRow);
    uint16_t row = std::min<uint16_t>(startRow, rows - 1);
    uint16_t column = std::min<uint16_t>(startColumn, columns - 1);
    bool wrapPending = false;  // a terminal wraps when the character after the last column comes
    auto newRow = [&] {
        column = 0;
        wrapPending = false;
        if (row + 1 < rows) ++row;
        else display::EchoScrolled();
    };
    auto put = [&](uint8_t code) {
        if (wrapPending) newRow();
        display::EchoedCell(column, row, code);
        if (column + 1 < columns) ++column;
        else wrapPending = true;
    };
    bool controls = EchoesControls();
    ForEachCharacter(typed, [&](char32_t c) {
        if (c == '\t') {
            if (!wrapPending) column = std::min<uint16_t>(columns - 1, (column / TabStop + 1) * TabStop);
        } else if (c < 0x20 || c == 0x7F) {
            if (controls) {
                put('^');
                put(static_cast<uint8_t>(c ^ 0x40));
            }
        } else {
            uint8_t code = Substitute;
            if (c < 0x80) code = static_cast<uint8_t>(c);
            else UnicodeToCp437(c, code);
            put(code);
        }
    });
    if (entered) {
        newRow();
        display::EchoEnded(0, row, 0, static_cast<uint8_t>(row > 0 ? row - 1 : 0));
    } else {
        // No new line was echoed: DOS's carriage return is still to be shown.
        TerminalWrite("\r");
        display::EchoEnded(0, row, 0, static_cast<uint8_t>(row));
    }
}

// Where the next echoed character goes, and how often the echo has scrolled
// the screen.
struct EchoPlace {
    uint16_t Column;
    uint16_t Row;
    unsigned Scrolls;
};

EchoPlace EchoStart() {
    uint8_t column, row;
    display::GetCursor(column, row);
    return {std::min<uint16_t>(column, display::Columns() - 1), std::min<uint16_t>(row, display::Rows() - 1), 0};
}

void EchoNewRow(EchoPlace& at) {
    const uint16_t columns = display::Columns();
    const uint16_t rows = display::Rows();
    at.Column = 0;
    if (at.Row + 1 < rows) {
        ++at.Row;
        return;
    }
    auto last = static_cast<uint16_t>((rows - 1) * columns);
    display::CopyUp(0, columns, last);
    display::Fill(last, columns, Blank);
    ++at.Scrolls;
}

// One cell of the echo, wrapping and scrolling as the BIOS teletype does.
void EchoCell(EchoPlace& at, uint8_t code) {
    auto cell = static_cast<uint16_t>(at.Row * display::Columns() + at.Column);
    auto attribute = static_cast<uint8_t>(display::Load(cell) >> 8);
    display::Store(cell, video::MakeCell(code, attribute));
    if (++at.Column >= display::Columns()) EchoNewRow(at);
}

// A character as DOS echoes it: a tab as blanks to the next stop, a control
// code as ^ and its letter.
void EchoCharacter(EchoPlace& at, uint8_t code) {
    if (code == '\t') {
        do EchoCell(at, ' ');
        while (at.Column % TabStop != 0);
    } else if (code < 0x20) {
        EchoCell(at, '^');
        EchoCell(at, static_cast<uint8_t>(code + 0x40));
    } else {
        EchoCell(at, code);
    }
}

// DOS echoes what it reads from redirected input too: the characters at the
// cursor, then the carriage return.
void EchoIntoCells(const std::string& line) {
    EchoPlace at = EchoStart();
    for (char ch : line) EchoCharacter(at, static_cast<uint8_t>(ch));
    display::SetCursor(0, static_cast<uint8_t>(at.Row));
}

// A character of the line and the place its echo began, which Backspace
// goes back to. The row counts from the screen's top when the line began;
// the echo's scrolls move it up.
struct TypedCharacter {
    uint8_t Code;
    uint16_t Column;
    int Row;
};

// Backspace: the last character's cells are blanked, and the cursor goes
// back to where it began.
void TakeBack(std::vector<TypedCharacter>& line, EchoPlace& at) {
    if (line.empty()) return;
    TypedCharacter last = line.back();
    line.pop_back();
    int row = last.Row - static_cast<int>(at.Scrolls);
    uint16_t column = row < 0 ? 0 : last.Column;
    row = std::max(row, 0);
    const uint16_t columns = display::Columns();
    for (auto cell = static_cast<uint16_t>(row * columns + column);
         cell < static_cast<uint16_t>(at.Row * columns + at.Column); ++cell)
        display::Store(cell, video::MakeCell(' ', static_cast<uint8_t>(display::Load(cell) >> 8)));
    at.Column = column;
    at.Row = static_cast<uint16_t>(row);
}

// The line typed at a terminal that positions its cursor, in code page 437,
// at most `room` characters.
std::string EditTerminalLine(size_t room) {
    display::Flush();
    TerminalRawMode();
    // Traced once the keys are read raw: from here on a key typed is part of
    // the line.
    Trace("int21 ah=0a");
    EchoPlace at = EchoStart();
    const uint16_t startColumn = at.Column;
    std::vector<TypedCharacter> line;
    bool ended = false;
    for (;;) {
        display::SetCursor(static_cast<uint8_t>(at.Column), static_cast<uint8_t>(at.Row));
        CheckBreak();
        uint16_t key;
        bool gone;
        if (!TakeTerminalKeyWithin(BreakCheckMs, key, gone)) {
            if (gone) break;
            continue;
        }
        auto code = static_cast<uint8_t>(key);
        auto scan = static_cast<uint8_t>(key >> 8);
        if (code == '\r' || code == '\n') break;
        // The left cursor key takes a character back, as Backspace does.
        if (scan == ScanLeft && (code == 0 || code == 0xE0)) {
            TakeBack(line, at);
            continue;
        }
        // The other cursor, function and Alt keys: no character, nothing entered.
        if (code == 0 || (code == 0xE0 && scan != 0)) continue;
        if (code == CtrlC) {
            EchoCharacter(at, CtrlC);
            display::SetCursor(static_cast<uint8_t>(at.Column), static_cast<uint8_t>(at.Row));
            dos::Terminate(CtrlCExitCode);
        }
        // Ctrl-D on an empty line is the end of input, as at any Linux
        // terminal: the line DOS gives for Ctrl-Z. Elsewhere it is no
        // character a line takes.
        if (code == CtrlD) {
            if (line.empty()) {
                ended = true;
                break;
            }
            TerminalWrite("\a");
            continue;
        }
        if (code == Escape) {
            EchoCell(at, '\\');
            EchoNewRow(at);
            at.Column = startColumn;
            line.clear();
            continue;
        }
        if (code == BackspaceCode) {
            TakeBack(line, at);
            continue;
        }
        if (line.size() >= room) {
            TerminalWrite("\a");
            continue;
        }
        line.push_back({code, at.Column, static_cast<int>(at.Row + at.Scrolls)});
        EchoCharacter(at, code);
    }
    // DOS's carriage return: the cursor at the start of the line's last row.
    display::SetCursor(0, static_cast<uint8_t>(at.Row));
    if (ended) return std::string(1, EndOfInput);
    std::string typed;
    for (const TypedCharacter& c : line) typed += static_cast<char>(c.Code);
    return typed;
}

}  // namespace

namespace dos {

// The break's signal cuts the line's read short, and the read then takes
// the break path itself.
void EndLineInput() {}

void BufferedInput(uint8_t* buffer) {
    BeginInputWait();
    std::string line;
    // Byte 0 is the room, the carriage return included.
    size_t room = buffer[0] > 0 ? buffer[0] - 1 : 0;
    if (TerminalFd() >= 0 && isatty(0) && !display::PlainStream()) {
        line = EditTerminalLine(room);
    } else if (TerminalFd() >= 0 && isatty(0)) {
        display::FlushForEcho();
        TerminalLineMode();
        // Traced once the terminal is in line mode: from here on a key
        // typed is echoed and edited as part of the line.
        Trace("int21 ah=0a");
        bool entered;
        std::string typed = ReadTerminalLine(entered);
        FollowTerminalEcho(typed, entered);
        // The terminal's end of input (Ctrl-D on an empty line).
        line = !entered && typed.empty() ? std::string(1, EndOfInput) : ToCp437(DropNonCharacters(typed));
    } else {
        Trace("int21 ah=0a");
        line = ReadStandardLine();
        if (TerminalFd() >= 0) EchoIntoCells(line);
    }
    size_t count = std::min(line.size(), room);
    buffer[1] = static_cast<uint8_t>(count);
    memcpy(buffer + 2, line.data(), count);
    if (buffer[0] > 0) buffer[2 + count] = CarriageReturn;
}

}  // namespace dos
