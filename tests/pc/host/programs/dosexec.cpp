// Test program: runs a child program through DOS's load and execute, as a
// tool does, from the tools' directory where the command interpreter lies.
// Usage: dosexec PROGRAM [TAIL]; prints "error=E exit=XXXX".
#include <stdio.h>
#include <string.h>

#include "pc/dos.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* text = argc > 2 ? argv[2] : "";
    uint8_t tail[257];
    size_t length = strlen(text) > 255 ? 255 : strlen(text);
    tail[0] = static_cast<uint8_t>(length);
    memcpy(tail + 1, text, length);
    tail[length + 1] = '\r';
    uint16_t error = dos::Execute(argv[1], tail);
    printf("error=%u exit=%04x\n", error, dos::ChildExitCode());
    return 0;
}
