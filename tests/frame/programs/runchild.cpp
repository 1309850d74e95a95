// Runs one child program through RunProgram, as the tools do: the program is
// the value of CHILD_PROGRAM and its command line that of CHILD_LINE. Then
// prints the segments the memory block was measured against, and what
// RunProgram and the child left: the DOS error, the exit code, and whether
// the heap and the Ctrl-Break handler are the program's own again.
#include <stdio.h>

#include "frame/child.h"
#include "frame/frame.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/psp.h"

namespace {

Text Environment(const char* name, Asciiz& value) {
    uint16_t length = psp::Environment(name, value.Chars, sizeof value.Chars);
    return Text(value.Chars, static_cast<uint8_t>(length > 255 ? 255 : length));
}

void Line(const char* text) { WriteTextLine(OutputFile, Text(text, static_cast<uint8_t>(__builtin_strlen(text)))); }

}  // namespace

int main() {
    StartTool("runchild");
    Asciiz program, line;
    Environment("CHILD_PROGRAM", program);
    Text commandLine = Environment("CHILD_LINE", line);
    // Some heap in use, so that its top is not its base.
    void* block = heap::Allocate(1000);
    uint16_t largest = heap::LargestFree();

    uint16_t error = RunProgram(Text(program.Chars, static_cast<uint8_t>(__builtin_strlen(program.Chars))), commandLine);
    uint16_t exitCode = dos::ChildExitCode();
    dos::FarPointer now = dos::GetInterruptVector(0x1B);
    dos::FarPointer own = dos::RoutineAddress(BreakHandler);
    char text[200];
    snprintf(text, sizeof text, "segment %04x top %04x limit %04x", psp::Segment(), heap::TopSegment(),
             heap::LimitSegment());
    Line(text);
    snprintf(text, sizeof text, "error %u exit %04x heap %s break %s", error, exitCode,
             heap::LargestFree() == largest ? "kept" : "changed",
             now.Segment == own.Segment && now.Offset == own.Offset ? "own" : "other");
    Line(text);
    heap::Release(block, 1000);
    ExitProgram(0);
}
