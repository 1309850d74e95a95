// Text and path helpers on counted strings: case folding (plain ASCII and the
// code page 437 country table), trimming, searching, copying, file-name
// extensions, the search along a ';'-separated directory list, and the
// non-blocking key read. They work in place on the caller's strings and report
// nothing; a result longer than the destination's capacity is cut.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// 256 entries: the upper-case form of every code page 437 character.
extern const uint8_t CountryUpperTable[256];

char UpCaseChar(char c);
void UpperAscii(StringRef s);
void LowerAscii(StringRef s);
void TrimRight(StringRef s);
void TrimBoth(StringRef s);
uint16_t LastCharPos(Text s, char c);
bool SamePrefix(Text a, Text b, uint16_t count);
void AppendString(StringRef destination, Text source);
void CopyString(StringRef destination, Text source);
void ReplaceExtension(StringRef name, Text extension);
// The first directory of the list that holds the file, with a trailing
// backslash, into `directory`; empty when none does. With `trusted` only a
// file that may be believed (pc/trust.h) counts: others are passed over.
void SearchPathList(Text fileName, Text directoryList, StringRef directory, bool trusted = false);
// 0 when no key waits; the character code, E0h, or 100h + scan code.
uint16_t ReadKeyCode();

// Small conveniences the Parts use throughout.
void AppendChar(StringRef destination, char c);
void AppendDecimal(StringRef destination, int32_t number);
bool SameText(Text a, Text b);
// The value of an environment variable (empty when unset), cut to the
// string's capacity.
void EnvironmentValue(const char* name, StringRef value);
// The text as ASCIIZ for a DOS call (cut to 255 characters).
struct Asciiz {
    char Chars[256];
};
void MakeAsciiz(Text text, Asciiz& out);
