// Host backend: the bytes that go to and come from the terminal, and the
// terminal's report of its cursor. Only terminal byte plumbing may live here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Writes all of the bytes to the terminal; nothing without one.
void TerminalWrite(const std::string& bytes);
// Waits up to timeoutMs (-1: as long as it takes) for input and reads what
// has arrived, at most room bytes. The count read, 0 when nothing came in
// time, -1 when the terminal is gone or there is none.
int TerminalRead(uint8_t* bytes, size_t room, int timeoutMs);
// Asks the terminal where its cursor is (row and column from 0). False when
// it does not answer in time. Bytes typed meanwhile are kept for the keyboard.
bool QueryTerminalCursor(int& row, int& column);
