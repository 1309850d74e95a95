// The program segment prefix: what DOS hands a program when it starts. The
// command tail, the job file table entries of the standard handles, the
// program's own path and its environment.
#pragma once

#include <stdint.h>

namespace psp {

// The segment of the program's own prefix.
uint16_t Segment();

// The command tail at offset 80h: a length byte, then the characters.
const uint8_t* CommandTail();

// The job file table entry of handle 0 to 2 (offset 18h + handle). The value 1
// is the system file table entry of the console, which DOS opens at boot.
uint8_t HandleEntry(uint8_t handle);
void SetHandleEntry(uint8_t handle, uint8_t entry);

// The full path under which DOS started the program, ASCIIZ, into a buffer of
// `capacity` bytes; returns its length.
uint16_t ProgramPath(char* path, uint16_t capacity);

// The value of an environment variable (the name as written, upper case on
// DOS), ASCIIZ into `capacity` bytes; returns its length, 0 when it is absent.
uint16_t Environment(const char* name, char* value, uint16_t capacity);

}  // namespace psp
