// Child programs. The child gets the memory above the heap's top and runs
// with a Ctrl-Break vector that passes a break on to the system's handler,
// so that the child sees it as its own; both are taken back when it has
// ended. A break while it ran ends the run then, as one recorded meanwhile
// does. Our buffered output goes out first.
#include "frame/child.h"

#include "frame/frame.h"
#include "frame/memory.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/psp.h"

namespace {

const uint8_t BreakVector = 0x1B;

// Our memory block, from the program segment prefix up to the paragraph
// below `endSegment` (the first paragraph above what the heap uses).
uint16_t ResizeBelow(uint16_t endSegment) {
    uint16_t ownSegment = psp::Segment();
    return dos::ResizeMemory(ownSegment, static_cast<uint16_t>(endSegment - ownSegment));
}

}  // namespace

uint16_t RunProgram(Text program, Text commandLine) {
    // The child writes to the same handles: what we said before it must be
    // out before it speaks, or a log shows its lines ahead of ours.
    FlushText(OutputFile);
    FlushText(MessageFile);
    Asciiz path;
    MakeAsciiz(program, path);
    // The tail as DOS lays it out: a length byte, the characters, a carriage return.
    uint8_t tail[257];
    tail[0] = commandLine.Length;
    CopyBytes(tail + 1, commandLine.Chars, commandLine.Length);
    tail[commandLine.Length + 1] = '\r';

    // The heap must not grow until the block is grown again below: the child
    // owns everything above the heap's top while it runs.
    ResizeBelow(heap::TopSegment());
    // Before the frame is up INT 1Bh still holds the system's handler.
    bool exchange = FrameStage >= 1;
    dos::FarPointer own = dos::GetInterruptVector(BreakVector);
    dos::TakeChildBreak();
    if (exchange) dos::SetInterruptVector(BreakVector, dos::ChildBreakWatch());

    uint16_t error = dos::Execute(path.Chars, tail);

    if (exchange) dos::SetInterruptVector(BreakVector, own);
    if (dos::TakeChildBreak()) BreakHandler();
    // A child that stayed resident holds memory above our block: the heap
    // cannot have its area back, and the run ends before it takes any of it.
    if (ResizeBelow(heap::LimitSegment()) != dos::ErrorNone) HeapErrorHandler(1);
    CheckBreak();
    return error;
}
