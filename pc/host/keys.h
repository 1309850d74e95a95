// Host backend: the keys typed at the terminal, as the keyboard BIOS gives
// them. Only the keyboard queue of the terminal may live here.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Bytes that arrived while something else was read (a cursor report): they
// were typed, so they come before anything typed later.
void KeepTypedBytes(const uint8_t* bytes, size_t count);
// The next key, left in place; false when none is waiting.
bool PeekTerminalKey(uint16_t& key);
// Removes the next key, waiting for one; 0 when the terminal has gone.
uint16_t TakeTerminalKey();
// Removes the next key, waiting at most timeoutMs for one: false when none
// came in time, or (gone) the terminal has gone.
bool TakeTerminalKeyWithin(int timeoutMs, uint16_t& key, bool& gone);
