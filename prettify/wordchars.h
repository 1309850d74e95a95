// What a word of a Pascal source is made of, and when two of its characters
// are the same letter: the rule that both the word lists' keys and the
// rewriting pass follow.
//
// A word is what Pascal calls an identifier: a letter or an underscore,
// then letters, digits and underscores. Every byte from 80h up counts as a
// letter, so that a UTF-8 character, or a code page character of any
// language, is part of the word it touches and never split off into an ASCII
// word of its own. Such a byte is the same letter only as itself, except for
// the pairs the code page 437 upper case of German gives (ä Ä, ö Ö, ü Ü);
// ß is its own capital.
#pragma once

#include <stdint.h>

inline bool StartsIdentifier(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

inline bool InIdentifier(uint8_t c) { return StartsIdentifier(c) || (c >= '0' && c <= '9'); }

// The character's form in a word's key: ASCII letters in upper case, the
// three umlauts as their capitals, every other byte as itself.
inline uint8_t FoldedLetter(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - ('a' - 'A'));
    if (c == 0x84) return 0x8E;
    if (c == 0x94) return 0x99;
    if (c == 0x81) return 0x9A;
    return c;
}
