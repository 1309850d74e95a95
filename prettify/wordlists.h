// The word lists: which words prettify re-cases and how each is spelled. The
// list file beside the program holds the keywords, a line "###", then the
// routine names; INCLUDE files add words spelled as they are written. Each
// word becomes one WordEntry in the word table, keyed by its upper case.
#pragma once

#include <stdint.h>

#include "frame/strings.h"
#include "prettify/wordtable.h"

enum CaseStyle : uint8_t {
    StyleUnchanged = 1,  // the section's words are not entered
    StyleUpper = 2,
    StyleLower = 3,
    StyleAsListed = 4,
};

// Words of the list are cut to this many characters.
constexpr uint8_t WordCapacity = 31;

// One record per listed word, only as long as the word needs: the word's
// length, then its spelling (what replaces a matching source word). Its
// key, the spelling upper-cased in ASCII, is derived where it is needed:
// every case style spells a word so that its upper case is the key.
//
// Records go to the heap while it keeps a reserve for what the run does
// after loading; the rest lie outside the data segment (pc/farmemory.h),
// so that a full table of the longest words fits. An item of the word table
// is a record on the heap, or a small number (up to the table's slots) that
// numbers a record outside; EntryOf reads either. A word listed again takes
// its record over, so a list of any length loads when its distinct words
// fit.
struct WordEntry {
    uint8_t Length;
    char Chars[WordCapacity];  // only the first Length are held

    Text Spelling() const { return Text(Chars, Length); }
};

// A record outside the data segment, read into a copy that the next call
// reuses.
const WordEntry& FarEntry(const void* item);

// The record an item of the word table refers to; one outside is a copy
// that the next call reuses. Inline, since every lookup meets records.
[[gnu::always_inline]] inline const WordEntry& EntryOf(const void* item) {
    if (reinterpret_cast<uintptr_t>(item) > WordTableSlots) return *static_cast<const WordEntry*>(item);
    return FarEntry(item);
}

extern WordTable Words;
extern CaseStyle KeywordStyle;  // default StyleUpper
extern CaseStyle RoutineStyle;  // default StyleAsListed

// The styles from the options KEYWORDS (K) and ROUTINES (R); an invalid value
// is reported and the default kept.
void ChooseCaseStyles();

// The key function of the word table: a WordEntry's key, derived into a
// buffer that the next call reuses.
Text EntryKey(const void* entry);
// The word table's match: whether an entry's key is the key, derived
// character by character.
bool EntryHasKey(const void* entry, Text key);

// Sets the word table up and fills it from the list file, the project's
// list (projectlist.h, when one was found) and the INCLUDE files, in that order, so that a
// later word replaces an earlier one with the same key. False when the list
// file cannot be opened (reported). Every other list is tried; when one
// cannot be opened or read, each such list is named and the run ends with 3
// after the last.
bool LoadWordLists();
