// Host backend: DOS buffered keyboard input (function 0Ah of pc/dos.h) - a
// line typed with the terminal's own editing and echo, or a line of
// redirected standard input, left on the screen the way DOS leaves it. Only
// buffered keyboard input may live here.
#include "pc/dos.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "breaks.h"
#include "cp437.h"
#include "display.h"
#include "terminal.h"
#include "terminalio.h"
#include "trace.h"

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t Substitute = '?';  // a typed character code page 437 lacks
constexpr uint16_t TabStop = 8;
constexpr video::Cell Blank = 0x0720;
constexpr uint8_t CtrlCExitCode = 255;

// Ctrl-C during buffered input ends the program, as DOS's Ctrl-C check does.
void CheckBreak() {
    if (!BreakArrivedDuringInput()) return;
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

// DOS echoes what it reads from redirected input too: the characters at the
// cursor, wrapping and scrolling as the BIOS teletype does, then the carriage
// return.
void EchoIntoCells(const std::string& line) {
    const uint16_t columns = display::Columns();
    const uint16_t rows = display::Rows();
    uint8_t startColumn, startRow;
    display::GetCursor(startColumn, startRow);
    uint16_t row = std::min<uint16_t>(startRow, rows - 1);
    uint16_t column = std::min<uint16_t>(startColumn, columns - 1);
    auto put = [&](uint8_t code) {
        auto cell = static_cast<uint16_t>(row * columns + column);
        auto attribute = static_cast<uint8_t>(display::Load(cell) >> 8);
        display::Store(cell, video::MakeCell(code, attribute));
        if (++column < columns) return;
        column = 0;
        if (row + 1 < rows) {
            ++row;
            return;
        }
        auto last = static_cast<uint16_t>((rows - 1) * columns);
        display::CopyUp(0, columns, last);
        display::Fill(last, columns, Blank);
    };
    for (char ch : line) {
        auto code = static_cast<uint8_t>(ch);
        if (code == '\t') {
            do put(' ');
            while (column % TabStop != 0);
        } else if (code < 0x20) {
            put('^');
            put(static_cast<uint8_t>(code + 0x40));
        } else {
            put(code);
        }
    }
    display::SetCursor(0, static_cast<uint8_t>(row));
}

}  // namespace

namespace dos {

// The break's signal cuts the line's read short, and the read then takes
// the break path itself.
void EndLineInput() {}

void BufferedInput(uint8_t* buffer) {
    BeginInputWait();
    std::string line;
    if (TerminalFd() >= 0 && isatty(0)) {
        display::FlushForEcho();
        TerminalLineMode();
        // Traced once the terminal is in line mode: from here on a key
        // typed is echoed and edited as part of the line.
        Trace("int21 ah=0a");
        bool entered;
        std::string typed = ReadTerminalLine(entered);
        FollowTerminalEcho(typed, entered);
        line = ToCp437(typed);
    } else {
        Trace("int21 ah=0a");
        line = ReadStandardLine();
        if (TerminalFd() >= 0) EchoIntoCells(line);
    }
    // Byte 0 is the room, the carriage return included.
    size_t count = std::min<size_t>(line.size(), buffer[0] > 0 ? buffer[0] - 1 : 0);
    buffer[1] = static_cast<uint8_t>(count);
    memcpy(buffer + 2, line.data(), count);
    if (buffer[0] > 0) buffer[2 + count] = CarriageReturn;
}

}  // namespace dos
