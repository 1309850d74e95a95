// Host backend: the BIOS services (pc/bios.h) - the cursor on the terminal's
// cursor, the wait on nanosleep, the keyboard on the terminal's keys, the
// typematic setting on a Linux console's keyboard repeat, and the data area's
// screen size and tick count. Every call is traced. Only the BIOS calls may
// live here.
#include "pc/bios.h"

#include <errno.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "breaks.h"
#include "display.h"
#include "keymap.h"
#include "keys.h"
#include "terminal.h"
#include "trace.h"
#include "typematic.h"

namespace {

// The BIOS timer ticks 1573040 times a day, about 18.2065 times a second.
constexpr uint64_t TicksPerDay = 1573040;
constexpr uint64_t MillisecondsPerDay = 86400000;

}  // namespace

namespace bios {

void GetCursor(uint8_t page, uint8_t& column, uint8_t& row) {
    display::GetCursor(column, row);
    Trace("int10 ah=03 bh=%02x dh=%02x dl=%02x", page, row, column);
}

void SetCursor(uint8_t page, uint8_t column, uint8_t row) {
    Trace("int10 ah=02 bh=%02x dh=%02x dl=%02x", page, row, column);
    display::SetCursor(column, row);
}

// The terminal's cells take the teletype's characters as a text mode's would,
// in the plain attribute.
void Teletype(uint8_t page, uint8_t character, uint8_t colour) {
    Trace("int10 ah=0e al=%02x bh=%02x bl=%02x", character, page, colour);
    uint8_t column, row;
    display::GetCursor(column, row);
    uint16_t columns = display::Columns(), rows = display::Rows();
    switch (character) {
    case 0x07: break;
    case 0x08:
        if (column > 0) --column;
        break;
    case 0x0A: ++row; break;
    case 0x0D: column = 0; break;
    default:
        display::Store(static_cast<uint16_t>(row * columns + column), video::MakeCell(character, 0x07));
        if (++column == columns) {
            column = 0;
            ++row;
        }
        break;
    }
    if (row == rows) {
        display::CopyUp(0, columns, static_cast<uint16_t>((rows - 1) * columns));
        display::Fill(static_cast<uint16_t>((rows - 1) * columns), columns, video::MakeCell(' ', 0x07));
        --row;
    }
    display::SetCursor(column, row);
}

void BlankWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fill) {
    Trace("int10 ax=0600 bh=%02x cx=%02x%02x dx=%02x%02x", fill, top, left, bottom, right);
    uint16_t columns = display::Columns();
    for (uint16_t row = top; row <= bottom; ++row)
        display::Fill(static_cast<uint16_t>(row * columns + left), static_cast<uint16_t>(right - left + 1),
                      video::MakeCell(' ', fill));
}

// The terminal stands in for a VGA, whose BIOS keeps the row count.
bool HasEgaBios() {
    Trace("int10 ah=12 bl=10");
    return true;
}

bool HasVgaBios() {
    Trace("int10 ax=1a00");
    return true;
}

void Wait(uint32_t microseconds) {
    Trace("int15 ah=86 cx=%04x dx=%04x", microseconds >> 16, microseconds & 0xFFFF);
    // Whatever the screen holds is on show while the time passes.
    display::Flush();
    timespec left = {static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
    // A Ctrl-Break cuts the wait short, so that the program gets to its break check.
    unsigned breaks = BreaksRouted();
    while (nanosleep(&left, &left) != 0 && errno == EINTR && BreaksRouted() == breaks) {
    }
}

// Polling loops ask this all the time, so only the answers that find a key
// are traced.
bool KeyWaiting(uint16_t& key) {
    if (TerminalFd() < 0) return false;
    display::Flush();
    if (!PeekTerminalKey(key)) return false;
    Trace("int16 ah=11 ax=%04x", key);
    return true;
}

// Without a terminal the keys come from standard input, one byte each.
uint16_t ReadKey() {
    uint16_t key = 0;
    if (TerminalFd() >= 0) {
        display::Flush();
        key = TakeTerminalKey();
    } else {
        uint8_t byte;
        ssize_t n;
        do n = read(0, &byte, 1);
        while (n < 0 && errno == EINTR);
        if (n == 1) key = KeyOfByte(byte);
    }
    Trace("int16 ah=10 ax=%04x", key);
    return key;
}

// Only a Linux virtual console lets a program set the keyboard's repeat; on
// any other terminal this is a BIOS without the service.
void SetTypematic(uint8_t delay, uint8_t rate) {
    Trace("int16 ax=0305 bh=%02x bl=%02x", delay, rate);
    RepeatTiming timing;
    int fd = TerminalFd();
    char keyboardType;
    if (fd < 0 || !TypematicTiming(delay, rate, timing) || ioctl(fd, KDGKBTYPE, &keyboardType) != 0) return;
    kbd_repeat repeat = {timing.DelayMs, timing.PeriodMs};
    ioctl(fd, KDKBDREP, &repeat);
}

uint8_t DataAreaByte(uint16_t offset) {
    switch (offset) {
    case DataVideoMode: return 3;  // colour text, 80 columns
    // The console reads the columns first: the size is the terminal's now.
    case DataScreenColumns:
        display::FollowTerminalSize();
        return static_cast<uint8_t>(display::Columns());
    case DataScreenRowsLess1: return static_cast<uint8_t>(display::Rows() - 1);
    default: return 0;
    }
}

uint32_t TickCount() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    uint64_t ms = ((uint64_t(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 +
                  uint64_t(now.tv_nsec) / 1000000;
    return static_cast<uint32_t>(ms * TicksPerDay / MillisecondsPerDay);
}

}  // namespace bios
