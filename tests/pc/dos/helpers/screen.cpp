// SCREEN file: writes the text screen's characters to a file, one line per
// row of as many characters as the screen has columns and CR LF, trailing
// blanks kept, for the test to compare. Reads the page on show, in
// monochrome memory in mode 7 and in colour memory otherwise, with the sizes
// of the BIOS data area (the rows where an EGA or VGA BIOS keeps them, else
// 25); in a graphics mode (not 0 to 3 or 7) each character as the video
// BIOS recognises it in the pixels (INT 10h 08h), a cell it finds none in as
// a blank. Exit code 1 when the file cannot be written.
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/psp.h"
#include "pc/video.h"
#include "registers.h"

namespace {

// INT 10h 08h at a cell of the page.
char GraphicsCharacter(uint8_t page, uint16_t column, uint16_t row) {
    bios::SetCursor(page, static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    Registers r = {0x0800, static_cast<uint16_t>(page << 8), 0, 0, 0, 0};
    Interrupt<0x10>(r);
    char c = static_cast<char>(r.ax & 0xFF);
    return c == 0 ? ' ' : c;
}

}  // namespace

int main() {
    const uint8_t* tail = psp::CommandTail();
    char name[128];
    uint16_t length = 0;
    for (uint16_t at = 1; at <= tail[0]; ++at)
        if (tail[at] != ' ') name[length++] = static_cast<char>(tail[at]);
    name[length] = 0;
    uint16_t handle;
    if (dos::CreateFile(name, 0, handle)) return 1;
    uint16_t columns = bios::DataAreaByte(bios::DataScreenColumns);
    uint16_t rows = bios::HasEgaBios() ? static_cast<uint16_t>(bios::DataAreaByte(bios::DataScreenRowsLess1) + 1) : 25;
    uint16_t pageOffset = static_cast<uint16_t>(bios::DataAreaByte(bios::DataPageOffset) |
                                                bios::DataAreaByte(bios::DataPageOffset + 1) << 8);
    uint16_t segment = static_cast<uint16_t>((bios::DataAreaByte(bios::DataVideoMode) == 7 ? 0xB000 : 0xB800) +
                                             pageOffset / 16);
    uint8_t mode = bios::DataAreaByte(bios::DataVideoMode);
    bool graphics = mode > 3 && mode != 7;
    uint8_t page = bios::DataAreaByte(bios::DataActivePage);
    char line[258];
    for (uint16_t row = 0; row < rows; ++row) {
        for (uint16_t column = 0; column < columns; ++column)
            line[column] = graphics ? GraphicsCharacter(page, column, row)
                                    : static_cast<char>(
                                          video::Load(segment, static_cast<uint16_t>(row * columns + column)) & 0xFF);
        line[columns] = '\r';
        line[columns + 1] = '\n';
        uint16_t done;
        if (dos::WriteFile(handle, line, static_cast<uint16_t>(columns + 2), done)) return 1;
    }
    dos::CloseFile(handle);
    return 0;
}
