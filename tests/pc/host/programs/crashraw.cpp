// Test program for the host's fatal-signal handling: puts the terminal in
// raw mode with a coloured cell shown, as a tool in the middle of its work
// has it, and then dies the way its argument names.
//   crashraw segv|abort|trap (anything else: a normal end)
#include <stdlib.h>
#include <string.h>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/video.h"
#include "terminal.h"

int main(int argc, char** argv) {
    const char* how = argc > 1 ? argv[1] : "";
    TerminalRawMode();
    video::Store(0xB800, 0, video::MakeCell('X', 0x4E));
    bios::SetCursor(0, 1, 0);
    if (strcmp(how, "segv") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (strcmp(how, "abort") == 0) {
        abort();
    } else if (strcmp(how, "trap") == 0) {
        __builtin_trap();
    }
    dos::Terminate(0);
}
