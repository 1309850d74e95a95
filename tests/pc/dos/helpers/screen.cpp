// SCREEN file: writes the text screen's characters to a file, one line of
// 80 characters and CR LF per row, trailing blanks kept, for the test to
// compare. Reads colour video memory and the row count of the BIOS data
// area. Exit code 1 when the file cannot be written.
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/psp.h"
#include "pc/video.h"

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
    uint16_t rows = static_cast<uint16_t>(bios::DataAreaByte(bios::DataScreenRowsLess1) + 1);
    char line[258];
    for (uint16_t row = 0; row < rows; ++row) {
        for (uint16_t column = 0; column < columns; ++column)
            line[column] = static_cast<char>(video::Load(0xB800, static_cast<uint16_t>(row * columns + column)) & 0xFF);
        line[columns] = '\r';
        line[columns + 1] = '\n';
        uint16_t done;
        if (dos::WriteFile(handle, line, static_cast<uint16_t>(columns + 2), done)) return 1;
    }
    dos::CloseFile(handle);
    return 0;
}
