// DOS backend: buffered keyboard input (INT 21h 0Ah) - DOS's own line editor
// at the console, and a line read byte by byte when standard input is
// redirected. Only buffered keyboard input may live here.
#include "pc/dos.h"
#include "registers.h"

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t EndOfFile = 0x1A;
constexpr uint16_t StandardInput = 0;

bool InputIsConsole() {
    uint16_t information;
    if (dos::DeviceInformation(StandardInput, information)) return false;
    constexpr uint16_t console = dos::DeviceIsCharacter | dos::DeviceConsoleInput;
    return (information & console) == console;
}

// Some DOS versions wait forever for a carriage return that never comes when
// 0Ah reads a redirected file that ends, or whose lines end in a line feed
// alone. Reading the line itself, a byte at a time so that nothing past it is
// taken, ends at either line end, the end of the file and the byte 1Ah.
void ReadRedirectedLine(uint8_t* buffer) {
    uint8_t room = buffer[0] > 0 ? static_cast<uint8_t>(buffer[0] - 1) : 0;
    uint8_t count = 0;
    for (;;) {
        uint8_t byte;
        uint16_t done;
        if (dos::ReadFile(StandardInput, &byte, 1, done) || done == 0 || byte == EndOfFile) break;
        if (byte == LineFeed) break;
        if (byte == CarriageReturn) {
            // A line feed after the carriage return belongs to this line end.
            uint32_t position;
            if (dos::ReadFile(StandardInput, &byte, 1, done) == 0 && done == 1 && byte != LineFeed)
                dos::SeekFile(StandardInput, dos::SeekFromCurrent, -1, position);
            break;
        }
        if (count < room) buffer[2 + count++] = byte;
    }
    buffer[1] = count;
    if (buffer[0] > 0) buffer[2 + count] = CarriageReturn;
}

}  // namespace

void dos::BufferedInput(uint8_t* buffer) {
    if (!InputIsConsole()) {
        ReadRedirectedLine(buffer);
        return;
    }
    Registers r = {0x0A00, 0, 0, Near(buffer), 0, 0};
    DosCall(r);
}
