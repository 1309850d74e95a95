// Host backend: code page 437, the PC's character set, against Unicode, for a
// terminal that speaks UTF-8. Only the code page table and its conversions
// may live here.
#pragma once

#include <stdint.h>

#include <string>

// The character a cell of the code shows: the control range 01h-1Fh and 7Fh as
// the PC's pictures (01h a smiley), 00h and 20h both a blank.
char32_t Cp437ToUnicode(uint8_t code);
// Appends the UTF-8 form of the character that a cell of the code shows.
void AppendCp437AsUtf8(std::string& out, uint8_t code);
// The code whose picture is the character; false when code page 437 has none.
bool UnicodeToCp437(char32_t character, uint8_t& code);
