// charecho: a test program for the buffered character input. It reads the
// file named by its command tail (standard input when the tail is empty) one
// character at a time and writes every character to OutputFile unchanged,
// as a file's bytes rather than text.
#include "frame/charinput.h"
#include "frame/frame.h"
#include "frame/text.h"
#include "pc/psp.h"

int main() {
    StartTool("charecho");
    StreamCarriesData(OutputFile, true);
    const uint8_t* tail = psp::CommandTail();
    String<PathCapacity(80)> name;
    name.Clear();
    for (unsigned i = 1; i <= tail[0]; ++i)
        if (tail[i] != ' ') AppendChar(name, static_cast<char>(tail[i]));
    OpenCharInput(name);
    char c;
    while (ReadChar(c)) WriteChar(OutputFile, c);
    CloseCharInput();
    ExitProgram(0);
}
