// Host backend: which terminal stands in for the PC's screen and keyboard,
// its modes, the bytes written to and read from it, and putting it back as
// the tool found it. Only terminal plumbing may live here.
#include "terminal.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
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

namespace {

// A terminal has answered a cursor report in this run.
bool Answered = false;

// The terminals whose TERM names one that answers the cursor report:
// xterm and the emulators that call themselves like it, screen, tmux, the
// Linux console, and the DEC terminals from the VT100 on. Any other is not
// asked, since one that never answers would show the question and hold
// every start up while it waits.
bool TermAnswers() {
    const char* term = getenv("TERM");
    if (!term) return false;
    static const char* const Families[] = {"xterm", "screen", "tmux", "linux", "rxvt", "konsole", "gnome",
                                           "alacritty", "kitty", "foot", "putty", "st-", "wezterm", "iterm"};
    for (const char* family : Families)
        if (strncmp(term, family, strlen(family)) == 0) return true;
    if (strcmp(term, "st") == 0) return true;
    // vt100, vt102, vt220, vt320, vt420, vt520 and their variants.
    return term[0] == 'v' && term[1] == 't' && term[2] >= '1' && term[2] <= '5' && term[3] >= '0' && term[3] <= '9' &&
           term[4] >= '0' && term[4] <= '9';
}

// The longest wait for the answer: a terminal that answers does so at once.
constexpr int AnswerWaitMs = 100;

int MillisecondsSince(const timespec& start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
}

}  // namespace

bool QueryTerminalCursor(int& row, int& column) {
    int fd = TerminalFd();
    if (fd < 0) return false;
    if (!Answered && !TermAnswers()) return false;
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
    timespec asked;
    clock_gettime(CLOCK_MONOTONIC, &asked);
    for (int waited = 0; !answered && waited < AnswerWaitMs; waited = MillisecondsSince(asked)) {
        uint8_t bytes[64];
        int n = TerminalRead(bytes, sizeof bytes, AnswerWaitMs - waited);
        if (n < 0) break;
        if (n == 0) continue;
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
    Answered = true;
    row = values[0] - 1;
    column = values[1] - 1;
    return true;
}
