// Test program: shows the command tail and the program path that the DOS
// backend builds from the real arguments, one per line, the tail between
// brackets and followed by "CR" when a carriage return closes it.
#include <stdio.h>

#include "pc/psp.h"

int main() {
    const uint8_t* tail = psp::CommandTail();
    printf("[%.*s]%s\n", tail[0], reinterpret_cast<const char*>(tail + 1), tail[tail[0] + 1] == '\r' ? "CR" : "");
    char path[256];
    psp::ProgramPath(path, sizeof path);
    printf("%s\n", path);
    return 0;
}
