// Test program for the host terminal: writes numbered lines straight into
// video memory with a small writer of its own (wrap, line ends, the whole-
// screen scroll), and with "line" reads a line with DOS buffered input as the
// console device does, then shows what it read.
//   terminal_screen LINES [line]
#include <stdlib.h>
#include <string.h>

#include <string>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/video.h"

namespace {

constexpr uint16_t Segment = 0xB800;
uint16_t columns, rows;
uint16_t cell;  // the cursor

void ScrollTest() {
    if (cell < columns * rows) return;
    cell = static_cast<uint16_t>(cell - columns);
    auto last = static_cast<uint16_t>((rows - 1) * columns);
    video::CopyUp(Segment, 0, columns, last);
    video::Fill(Segment, last, columns, video::MakeCell(' ', 0x07));
}

void Write(const std::string& text, uint8_t attribute = 0x07) {
    for (char ch : text) {
        if (ch == '\r') {
            cell = static_cast<uint16_t>(cell - cell % columns);
        } else if (ch == '\n') {
            cell = static_cast<uint16_t>(cell + columns);
            ScrollTest();
        } else {
            video::Store(Segment, cell++, video::MakeCell(static_cast<uint8_t>(ch), attribute));
            if (cell % columns == 0) ScrollTest();
        }
    }
    bios::SetCursor(0, static_cast<uint8_t>(cell % columns), static_cast<uint8_t>(cell / columns));
}

}  // namespace

int main(int argc, char** argv) {
    columns = bios::DataAreaByte(bios::DataScreenColumns);
    rows = static_cast<uint16_t>(bios::DataAreaByte(bios::DataScreenRowsLess1) + 1);
    uint8_t column, row;
    bios::GetCursor(0, column, row);
    cell = static_cast<uint16_t>(row * columns + column);

    int lines = argc > 1 ? atoi(argv[1]) : 0;
    for (int i = 1; i <= lines; ++i) {
        std::string number = std::to_string(i);
        if (number.size() < 2) number = "0" + number;
        // A smiley and a box corner from code page 437, in colour.
        Write("line " + number + " ");
        Write("\x01\xC9", 0x1E);
        Write("\r\n");
    }
    if (argc > 2 && strcmp(argv[2], "line") == 0) {
        Write("Name? ");
        uint8_t buffer[258] = {255};
        dos::BufferedInput(buffer);
        // As the console device does: the cursor DOS left, then a line feed.
        bios::GetCursor(0, column, row);
        cell = static_cast<uint16_t>(row * columns + column);
        Write("\n");
        Write("got " + std::string(reinterpret_cast<char*>(buffer + 2), buffer[1]) + "\r\n");
    }
    return 0;
}
