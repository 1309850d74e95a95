// VIDMODE 40x25 | 80x43 | 80x50 | page1 | 320x200x4 | 640x480x16: sets that
// colour text mode through the video BIOS (80 x 43 and 80 x 50 with its 8 x 8
// font, on a VGA at 350 and 400 scan lines; page1 is 80 x 25 showing its
// second page), or the graphics mode (4, CGA's four colours; 12h, the VGA's
// sixteen), and puts the cursor at the start of the screen's last row, so
// that what a program writes next scrolls the whole screen. Exit code 1 for
// a mode it does not know.
#include "pc/bios.h"
#include "pc/psp.h"
#include "registers.h"

namespace {

void Video(uint16_t ax, uint16_t bx) {
    Registers r = {ax, bx, 0, 0, 0, 0};
    Interrupt<0x10>(r);
}

bool Named(const char* name) {
    const uint8_t* tail = psp::CommandTail();
    uint16_t at = 1;
    while (at <= tail[0] && tail[at] == ' ') ++at;
    for (; *name; ++name, ++at)
        if (at > tail[0] || tail[at] != *name) return false;
    return at > tail[0] || tail[at] == ' ' || tail[at] == '\r';
}

}  // namespace

int main() {
    if (Named("40x25")) {
        Video(0x0001, 0);
    } else if (Named("page1")) {
        Video(0x0003, 0);
        Video(0x0501, 0);
    } else if (Named("80x43") || Named("80x50")) {
        Video(0x1200 | (Named("80x43") ? 0x01 : 0x02), 0x0030);  // scan lines, on a VGA only
        Video(0x0003, 0);
        Video(0x1112, 0);
    } else if (Named("320x200x4")) {
        Video(0x0004, 0);
    } else if (Named("640x480x16")) {
        Video(0x0012, 0);
    } else {
        return 1;
    }
    uint8_t lastRow = bios::HasEgaBios() ? bios::DataAreaByte(bios::DataScreenRowsLess1) : 24;
    bios::SetCursor(bios::DataAreaByte(bios::DataActivePage), 0, lastRow);
    return 0;
}
