// DOS backend: child programs and memory blocks (INT 21h 4Bh, 4Dh, 4Ah).
// Only running a program, its exit code and resizing the program's memory
// block may live here.
#include "handlers.h"
#include "pc/dos.h"
#include "pc/psp.h"
#include "registers.h"

// start.S, which takes its arguments from the stack.
extern "C" [[gnu::regparm(0)]] uint16_t ExecuteProgram(const char* path, void* parameters);

namespace {

uint16_t LastExitCode;


// What 4Bh 00h reads: the environment (0: a copy of ours), the command tail
// and the two file control blocks, as far pointers.
struct ExecParameters {
    uint16_t EnvironmentSegment;
    dos::FarPointer CommandTail;
    dos::FarPointer FirstControlBlock;
    dos::FarPointer SecondControlBlock;
} __attribute__((packed));
static_assert(sizeof(ExecParameters) == 14, "the parameter block of function 4Bh");

enum : uint16_t { FirstControlBlockAt = 0x5C, SecondControlBlockAt = 0x6C };

// The child's prefix holds the tail in 128 bytes: the length byte, the
// characters and the carriage return.
constexpr uint8_t LongestTail = 126;

}  // namespace

uint16_t dos::Execute(const char* program, const uint8_t* commandTail) {
    // DOS would copy the tail past the prefix's end, or the child would read
    // it cut short and run another command: refused like a program that is
    // not a program.
    if (commandTail[0] > LongestTail) return ErrorBadFormat;
    uint16_t data = DataSegment();
    ExecParameters parameters = {0, {Near(commandTail), data}, {FirstControlBlockAt, psp::Segment()},
                                 {SecondControlBlockAt, psp::Segment()}};
    // The child gets DOS's own Ctrl-C and critical error handlers: ours live
    // in this program and would keep a break from ending the child.
    UseOwnDosHandlers(false);
    uint16_t error = ExecuteProgram(program, &parameters);
    UseOwnDosHandlers(true);
    // DOS gives the exit code once only.
    if (error == ErrorNone) {
        Registers r = {0x4D00, 0, 0, 0, 0, 0};
        DosCall(r);
        LastExitCode = r.ax;
    }
    return error;
}

uint16_t dos::ChildExitCode() { return LastExitCode; }

uint16_t dos::ResizeMemory(uint16_t segment, uint16_t paragraphs) {
    uint16_t ax = 0x4A00;
    bool carry;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tint $0x21\n\tpopw %%es"
                 : "+a"(ax), "=@ccc"(carry), "+b"(paragraphs)
                 : "r"(segment)
                 : "memory");
    return carry ? ax : 0;
}
