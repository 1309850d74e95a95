// Fuzz support: one input's run from a known start. ExitProgram's end of the
// process (dos::Terminate) returns here instead, with the exit code, so that
// a target can drive code that may end the program; child programs do not
// run, the command interpreter only answers as `echo` would.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace harness {

// Sets up once, from libFuzzer's initialisation: no console on any standard
// handle, TEMP on the memory disk, the console and the frame started as a
// tool starts them.
void Start();

// The input's parts between NUL bytes: exactly `count` of them, the missing
// ones empty and any beyond dropped.
std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t count);

// Runs body(context) as a program part that may end through ExitProgram:
// NoExit when it returned, else the exit code. The body must own nothing
// that needs destroying: an end skips the rest of it. After an end the heap
// is emptied and the console and frame started again, as for a new process.
constexpr int NoExit = -1;
int Run(void (*body)(void* context), void* context);

// As a new process starts: the heap emptied, the console and the frame
// started again. For targets whose program keeps heap blocks to its end.
void Fresh();

// True when the heap has as much free as after Start (nothing lost by the run).
bool HeapIsEmpty();

// Fills a program's command tail as DOS does: a length byte, at most 126
// characters of `text`, then a carriage return.
void CommandTail(uint8_t (&tail)[128], const std::string& text);

// The keys the keyboard gives next, one byte each; after them only Esc.
void TypeKeys(const std::string& keys);

}  // namespace harness
