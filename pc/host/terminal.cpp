// Host backend: which terminal stands in for the PC's screen and keyboard,
// its modes, the bytes written to and read from it, and putting it back as
// the tool found it. Only terminal plumbing may live here.
#include "terminal.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "display.h"
#include "keymap.h"
#include "keys.h"
#include "terminalio.h"

namespace {

enum class Mode { Found, Raw, Line };

bool foundSaved = false;
termios found;
Mode mode = Mode::Found;

// The settings the tool found are what every other mode is made from and
// what the exit puts back, so they are read before the first change.
void SaveFoundMode(int fd) {
    if (foundSaved) return;
    if (tcgetattr(fd, &found) != 0) return;
    foundSaved = true;
    atexit(RestoreTerminal);
}

void SetMode(Mode wanted) {
    int fd = TerminalFd();
    if (fd < 0) return;
    SaveFoundMode(fd);
    if (!foundSaved || mode == wanted) return;
    termios settings = found;
    if (wanted == Mode::Raw) {
        // Every key as it is typed, Ctrl-C and Ctrl-S among them, Enter as
        // CR: the keyboard BIOS sees the keys, not the line discipline.
        settings.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
        settings.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
    } else if (wanted == Mode::Line) {
        // Enter ends the line, and its echo starts the next row at its left.
        settings.c_lflag |= ICANON | ECHO | ISIG;
        settings.c_iflag |= ICRNL;
        settings.c_iflag &= ~(INLCR | IGNCR);
        settings.c_oflag |= OPOST | ONLCR;
        // Ctrl-Z and Ctrl-D are characters of the line, as DOS reads them,
        // not the terminal's suspend and end-of-file keys.
        settings.c_cc[VSUSP] = _POSIX_VDISABLE;
        settings.c_cc[VEOF] = _POSIX_VDISABLE;
    }
    tcsetattr(fd, TCSANOW, &settings);
    mode = wanted;
}

int FindTerminal() {
    for (int fd : {1, 2, 0})
        if (isatty(fd)) return fd;
    return -1;
}

void RestoreModes() {
    if (foundSaved && mode != Mode::Found) {
        tcsetattr(TerminalFd(), TCSANOW, &found);
        mode = Mode::Found;
    }
}

}  // namespace

int TerminalFd() {
    static int fd = FindTerminal();
    return fd;
}

bool TerminalEndsLines() {
    int fd = TerminalFd();
    termios now;
    if (fd < 0 || tcgetattr(fd, &now) != 0) return false;
    return (now.c_oflag & OPOST) && (now.c_oflag & ONLCR);
}

void TerminalRawMode() { SetMode(Mode::Raw); }

void TerminalLineMode() { SetMode(Mode::Line); }

void RestoreTerminal() {
    if (TerminalFd() < 0) return;
    display::Flush();
    display::PlainColours();
    RestoreModes();
}

void EndTerminalRun() {
    if (TerminalFd() < 0) return;
    display::EndRun();
    RestoreModes();
}

void RestoreTerminalModes() {
    int fd = TerminalFd();
    if (fd < 0) return;
    if (display::ColoursInEffect()) {
        static const char reset[] = "\033[0m";
        ssize_t ignored = write(fd, reset, sizeof reset - 1);
        (void)ignored;
    }
    if (foundSaved && mode != Mode::Found) tcsetattr(fd, TCSANOW, &found);
}

void TerminalWrite(const std::string& bytes) {
    int fd = TerminalFd();
    if (fd < 0 || bytes.empty()) return;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that takes nothing more has gone
        done += static_cast<size_t>(n);
    }
}

int TerminalRead(uint8_t* bytes, size_t room, int timeoutMs) {
    int fd = TerminalFd();
    if (fd < 0) return -1;
    pollfd input = {fd, POLLIN, 0};
    int ready;
    do ready = poll(&input, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return 0;
    if (ready < 0 || !(input.revents & POLLIN)) return -1;
    ssize_t n;
    do n = read(fd, bytes, room);
    while (n < 0 && errno == EINTR);
    // Raw mode reads return at once; an empty read after POLLIN is a hang-up.
    return n > 0 ? static_cast<int>(n) : -1;
}

bool QueryTerminalCursor(int& row, int& column) {
    int fd = TerminalFd();
    if (fd < 0) return false;
    Mode before = mode;
    // Raw, so that a line begun but not yet ended counts as well. Keys typed
    // ahead belong to whoever reads the terminal after the tool: asking now
    // would read them along with the answer, so the position stays unknown.
    SetMode(Mode::Raw);
    int pending = 0;
    if (ioctl(fd, FIONREAD, &pending) != 0 || pending > 0) {
        SetMode(before);
        return false;
    }
    TerminalWrite("\033[6n");
    // The answer is ESC [ row ; column R; a key typed meanwhile is no part
    // of it and stays for the keyboard.
    std::string got;
    bool answered = false;
    int values[2] = {0, 0};
    for (int waits = 0; !answered && waits < 30;) {
        uint8_t bytes[64];
        int n = TerminalRead(bytes, sizeof bytes, 10);
        if (n < 0) break;
        if (n == 0) {
            ++waits;
            continue;
        }
        got.append(reinterpret_cast<char*>(bytes), static_cast<size_t>(n));
        size_t start;
        while (!answered && (start = got.find("\033[")) != std::string::npos) {
            const uint8_t* from = reinterpret_cast<const uint8_t*>(got.data());
            CursorReport report = ScanCursorReport(from + start, got.size() - start);
            if (report.Length == 0) break;  // the rest is still to come
            // Some key's sequence belongs to the keyboard, as does what came
            // before the report.
            KeepTypedBytes(from, report.IsReport ? start : start + report.Length);
            got.erase(0, start + report.Length);
            if (report.IsReport) {
                answered = true;
                values[0] = report.Row;
                values[1] = report.Column;
            }
        }
    }
    KeepTypedBytes(reinterpret_cast<const uint8_t*>(got.data()), got.size());
    SetMode(before);
    if (!answered || values[0] < 1 || values[1] < 1) return false;
    row = values[0] - 1;
    column = values[1] - 1;
    return true;
}
