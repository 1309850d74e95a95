// The word lists: the case styles, the list file beside the program with its
// two sections, and the INCLUDE files.
#include "prettify/wordlists.h"

#include "cmdline/options.h"
#include "frame/drivefault.h"
#include "frame/frame.h"
#include "frame/memory.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/farmemory.h"
#include "pc/heap.h"
#include "pc/psp.h"
#include "prettify/projectlist.h"
#include "prettify/wordchars.h"

WordTable Words;
CaseStyle KeywordStyle = StyleUpper;
CaseStyle RoutineStyle = StyleAsListed;

namespace {

enum : uint16_t {
    MessageIncludeWithoutName = 3,
    MessageBadKeywordStyle = 7,
    MessageBadRoutineStyle = 8,
    MessageTableFull = 9,
    MessageOutOfMemory = 23,
};

// What the heap keeps free of records for the rest of the run (the file
// walk, the output's names and buffers); the records beyond it go outside.
constexpr uint16_t HeapReserve = 8192;

// The block of the records outside, had once when the first is needed and
// kept for every later load; how many records there are in all, and how
// many of them outside; the copy FarEntry reads into.
uint16_t FarSegment;
uint16_t RecordCount;
uint16_t FarCount;
WordEntry Fetched;

uint16_t FarOffset(const void* item) {
    return static_cast<uint16_t>((reinterpret_cast<uintptr_t>(item) - 1) * sizeof(WordEntry));
}

bool IsFar(const void* item) { return reinterpret_cast<uintptr_t>(item) <= WordTableSlots; }

uint16_t RecordSize(uint8_t length) { return static_cast<uint16_t>(1 + length); }

// A place for a new record of `length` characters: on the heap while its
// reserve stays, else the next one outside.
void* NewRecord(uint8_t length) {
    if (heap::LargestFree() >= HeapReserve + RecordSize(length)) return heap::Allocate(RecordSize(length));
    if (FarSegment == 0) FarSegment = farmemory::Allocate((WordTableSlots * sizeof(WordEntry) + 15) / 16);
    if (FarSegment == 0) {
        ShowMessage(MessageOutOfMemory);
        ExitProgram(1);
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(++FarCount));
}

void StoreRecord(void* item, const WordEntry& entry) {
    if (IsFar(item))
        farmemory::Write(FarSegment, FarOffset(item), &entry, RecordSize(entry.Length));
    else
        CopyBytes(item, &entry, RecordSize(entry.Length));
}

// Files given to INCLUDE have no sections: every line is a word line.
enum class Section : uint8_t { Keywords, Routines, Included };

CaseStyle StyleFromOption(char letter, CaseStyle fallback, uint16_t invalid) {
    unsigned index = LetterIndex(letter);
    if (OptionCount[index] == 0) return fallback;
    const String<255>& value = OptionValues[index]->Text;
    if (value.Length() == 0) return StyleUnchanged;
    if (value.Length() == 1) {
        switch (value[1]) {
        case 'U': case 'u': return StyleUpper;
        case 'L': case 'l': return StyleLower;
        case 'C': case 'c': return StyleAsListed;
        default: break;
        }
    }
    ShowMessage(invalid);
    return fallback;
}

// Enters one word line of a list; a line that is empty once trailing
// blanks and tabs are gone is no word. A word listed again replaces the
// spelling stored under its key in the same memory, so that repeats never
// use up the heap.
void EnterWord(Text line, CaseStyle style) {
    // Cut to the capacity, then trimmed.
    uint8_t length = line.Length < WordCapacity ? line.Length : WordCapacity;
    while (length > 0 && (line.Chars[length - 1] == ' ' || line.Chars[length - 1] == '\t')) --length;
    if (length == 0 || style == StyleUnchanged) return;
    Text word(line.Chars, length);
    WordEntry entry;
    entry.Length = length;
    char keyChars[WordCapacity];
    for (uint8_t i = 0; i < length; ++i) {
        char c = line.Chars[i];
        keyChars[i] = static_cast<char>(FoldedLetter(static_cast<uint8_t>(c)));
        // A style changes ASCII letters only: every other byte is spelled
        // as listed.
        if (style == StyleUpper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (style == StyleLower && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        entry.Chars[i] = c;
    }
    Text key(keyChars, length);
    // The same key is the same length: the stored record takes the new
    // spelling in its place.
    void* item = Words.Lookup(key);
    if (item != nullptr) {
        StoreRecord(item, entry);
        return;
    }
    if (RecordCount == WordTableSlots) {
        ShowMessage(MessageTableFull, word);
        ExitProgram(1);
    }
    item = NewRecord(length);
    StoreRecord(item, entry);
    // With a record to spare a slot is free too, and every key's probes
    // reach each slot: the insertion cannot fail.
    Words.Insert(key, item);
    ++RecordCount;
}

// Reads the lines of an open list file, from the keyword section on or, for
// an INCLUDE file, as words spelled as written. False after a read error;
// the lines before it are entered.
bool ReadList(TextFile& list, Section section) {
    LineString line;
    while (ReadEditedLine(list, line)) {
        if (TakeTextError(list) != 0) return false;
        if (section == Section::Keywords && SamePrefix(line, Text("###"), 3)) {
            section = Section::Routines;
            continue;
        }
        CaseStyle style = section == Section::Keywords  ? KeywordStyle
                          : section == Section::Routines ? RoutineStyle
                                                         : StyleAsListed;
        EnterWord(line, style);
    }
    return TakeTextError(list) == 0;
}

// Reads an open list file to its end and closes it. False after a read
// error, which is reported once the file is closed.
bool ReadAndClose(TextFile& list, Section section) {
    bool read = ReadList(list, section);
    String<PathCapacity(79)> name;
    CopyString(name, list.Name);
    CloseText(list);
    if (read) return true;
    EndLineBeforeMessage();
    ShowCommonNameMessage(18, name);
    return false;
}

// Reads one INCLUDE list. False when it cannot be opened or read (named).
bool ReadIncludedList(Text name) {
    TextFile list{};
    AssignText(list, name);
    ResetText(list);
    if (TakeTextError(list) != 0) {
        if (!ShowDriveFault(FindDriveFault(name))) ShowCommonNameMessage(16, name);
        return false;
    }
    return ReadAndClose(list, Section::Included);
}

// The program's own path without its extension: D:\TOOLS\PRETTIFY.EXE
// gives D:\TOOLS\PRETTIFY.
void ProgramPathWithoutExtension(StringRef path) {
    Asciiz own;
    uint16_t length = psp::ProgramPath(own.Chars, sizeof own.Chars);
    CopyString(path, Text(own.Chars, static_cast<uint8_t>(length > 255 ? 255 : length)));
    uint16_t dot = LastCharPos(path, '.');
    if (dot > LastCharPos(path, '\\')) path.SetLength(dot - 1u);
}

}  // namespace

void ChooseCaseStyles() {
    KeywordStyle = StyleFromOption('K', StyleUpper, MessageBadKeywordStyle);
    RoutineStyle = StyleFromOption('R', StyleAsListed, MessageBadRoutineStyle);
}

const WordEntry& FarEntry(const void* item) {
    farmemory::Read(FarSegment, FarOffset(item), &Fetched, sizeof Fetched);
    return Fetched;
}

Text EntryKey(const void* entry) {
    static char key[WordCapacity];
    const WordEntry& word = EntryOf(entry);
    for (uint8_t i = 0; i < word.Length; ++i) key[i] = static_cast<char>(FoldedLetter(static_cast<uint8_t>(word.Chars[i])));
    return Text(key, word.Length);
}

bool EntryHasKey(const void* entry, Text key) {
    const WordEntry& word = EntryOf(entry);
    if (word.Length != key.Length) return false;
    for (uint8_t i = 0; i < key.Length; ++i)
        if (FoldedLetter(static_cast<uint8_t>(word.Chars[i])) != static_cast<uint8_t>(key.Chars[i])) return false;
    return true;
}

bool LoadWordLists() {
    String<PathCapacity(79)> base;
    ProgramPathWithoutExtension(base);
    String<PathCapacity(79)> name;
    CopyString(name, base);
    AppendString(name, Text(".ini"));
    TextFile list{};
    AssignText(list, name);
    ResetText(list);
    if (TakeTextError(list) != 0) {
        ShowCommonNameMessage(16, base);
        return false;
    }
    // No word may go into a table that is not set up; a table this small
    // fails only for want of memory.
    RecordCount = 0;
    FarCount = 0;
    if (!Words.Prepare(WordTableSlots, EntryKey, EntryHasKey)) {
        CloseText(list);
        ShowMessage(MessageOutOfMemory);
        ExitProgram(1);
    }
    // A read error in the program's own list ends the run, as one in an
    // input does.
    if (!ReadAndClose(list, Section::Keywords)) ExitProgram(4);

    // Every INCLUDE list is tried, so that one run names every list that
    // failed; then none of the files is touched. The project's list comes
    // first, so that the command line's lists spell over it.
    bool included = ProjectList.Empty() || ReadIncludedList(ProjectList);
    unsigned include = LetterIndex('I');
    while (OptionCount[include] > 0) {
        OptionValueNode* value = OptionValues[include];
        if (value->Text.Empty())
            ShowMessage(MessageIncludeWithoutName);
        else if (!ReadIncludedList(value->Text))
            included = false;
        --OptionCount[include];
        OptionValues[include] = value->Next;
    }
    if (!included) ExitProgram(3);
    return true;
}
