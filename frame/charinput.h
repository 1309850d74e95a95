// Buffered character input: one character at a time from a named file or
// standard input, read in blocks (11 KB on DOS, more where the backend
// allows) with one DOS read per block, or typed lines through the
// ScreenDevice when no name is given and standard input is the console.
// File input is raw: CR, LF and 1Ah are characters like any other, and the
// input ends at the file's physical end. One input is open at a time.
#pragma once

#include <stdint.h>

#include "capacity.h"
#include "frame/strings.h"

// On DOS as long as the data segment allows: DOSBox spends about as much on
// each read as a program spends on a thousand bytes.
const uint16_t InputBlockSize = BlockCapacity(11264);

// Characters come from the keyboard text rather than from a file.
extern bool FromKeyboard;
// The name given to OpenCharInput; empty for standard input.
extern String<PathCapacity(80)> InputName;

// Opens the named file, or standard input for the empty name. When it cannot
// be opened, common message 16 names it and the program ends with code 3.
// True when it is open.
bool OpenCharInput(Text name);

// Set by a tool that reads many files in one run: an input that cannot be
// opened or read is reported as above, but the run goes on. OpenCharInput
// then returns false, and a read error ends the input early, with
// InputFailed set until the next input is opened.
extern bool InputErrorsEndRun;
extern bool InputFailed;
void CloseCharInput();
// The handle the open input is read through (0: standard input).
extern uint16_t InputHandle;

// Room around the block for a reader that scans it in place rather than
// copying it (prettify's pass): in front, the text it carries over from the
// block before; behind, a stop byte and the bytes of a read four wide.
constexpr uint16_t InputFrontRoom = 66;
constexpr uint16_t InputBackRoom = 4;

// The current block, kept here so that ReadChar costs one comparison per
// character; only ReadChar, the input's own module and that reader touch it.
struct CharInputBlock {
    uint16_t Next;  // index of the next character
    uint16_t End;   // characters held; 0 while the keyboard is read
    char Room[InputFrontRoom + InputBlockSize + InputBackRoom];

    char* Bytes() { return Room + InputFrontRoom; }
};
extern CharInputBlock InputBlock;
// Refills the block (or reads the keyboard) when it is used up.
bool ReadCharSlow(char& c);

// The next character; false at the end of the input. A block that cannot be
// read shows common message 18 and ends the program with code 4 (see
// InputErrorsEndRun).
inline bool ReadChar(char& c) {
    if (InputBlock.Next < InputBlock.End) {
        c = InputBlock.Room[InputFrontRoom + InputBlock.Next++];
        return true;
    }
    return ReadCharSlow(c);
}
