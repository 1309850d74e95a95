// Host backend: code page 437, the PC's character set, against Unicode and
// UTF-8, which the host's terminal, file names and arguments speak. Only the
// code page table and its conversions may live here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// The character a cell of the code shows: the control range 01h-1Fh and 7Fh as
// the PC's pictures (01h a smiley), 00h and 20h both a blank.
char32_t Cp437ToUnicode(uint8_t code);
// Appends the UTF-8 form of the character that a cell of the code shows.
void AppendCp437AsUtf8(std::string& out, uint8_t code);
// The code whose picture is the character; false when code page 437 has none.
bool UnicodeToCp437(char32_t character, uint8_t& code);

// Reads one well-formed UTF-8 character from the front of the bytes and
// returns its length (1 to 4); 0 when they begin with none (a stray
// continuation byte, a cut or overlong sequence, a surrogate).
size_t ReadUtf8(const char* bytes, size_t count, char32_t& character);
void AppendUtf8(std::string& out, char32_t character);

// DOS text is code page 437, one code a character; host text is UTF-8. ASCII
// is the same in both. A character beyond ASCII that the code page holds
// (its codes 80h-FFh) becomes that code; every other byte of host text
// beyond ASCII (of a character the code page lacks, or of no UTF-8 at all)
// becomes ByteMarker followed by the byte's value in two hexadecimal digits.
// So each host text has a DOS form of its own and comes back from it byte
// for byte, and the DOS form reads as plain code page 437 text anywhere:
// "日.pas" is "■E6■97■A5.pas". The marker is the black square (FEh, U+25A0),
// which hardly any file name holds; in one that does, it is marked as well.
constexpr uint8_t ByteMarker = 0xFE;
std::string DosText(const std::string& hostText);
// The host form: each code as the UTF-8 of what it shows (ASCII as itself),
// a marker with two hexadecimal digits (either case) as that byte, unless
// it would be 00h or '/', which no name may hold; a marker without them as
// the square.
std::string HostText(const std::string& dosText);
// Appends the marked form of one byte.
void AppendMarkedByte(std::string& out, uint8_t byte);
