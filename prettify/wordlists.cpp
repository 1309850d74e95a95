// The word lists: the case styles, the list file beside the program with its
// two sections, and the INCLUDE files.
#include "prettify/wordlists.h"

#include "cmdline/options.h"
#include "frame/frame.h"
#include "frame/memory.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/heap.h"
#include "pc/psp.h"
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
// blanks and tabs are gone is no word.
void EnterWord(Text line, CaseStyle style) {
    String<WordCapacity> word;
    CopyString(word, line);
    TrimRight(word);
    if (word.Empty() || style == StyleUnchanged) return;
    uint8_t length = word.Length();
    String<WordCapacity> key;
    CopyString(key, word);
    for (uint8_t i = 1; i <= length; ++i) key[i] = static_cast<char>(FoldedLetter(static_cast<uint8_t>(key[i])));
    String<WordCapacity> form;
    // A style changes ASCII letters only: every other byte is spelled as
    // listed.
    CopyString(form, word);
    if (style == StyleUpper) UpperAscii(form);
    if (style == StyleLower) LowerAscii(form);
    WordEntry* entry = static_cast<WordEntry*>(heap::Allocate(WordEntrySize(length)));
    entry->Length = length;
    CopyBytes(entry->Chars, form.Chars(), length);
    if (!Words.Insert(key, entry)) {
        // The message may need the memory.
        heap::Release(entry, WordEntrySize(length));
        ShowMessage(MessageTableFull, word);
        ExitProgram(1);
    }
}

// A read error in a list file ends the run.
void CheckRead(TextFile& list) {
    if (TakeTextError(list) == 0) return;
    String<PathCapacity(79)> name;
    CopyString(name, list.Name);
    CloseText(list);
    WriteLineEnd(MessageFile);
    ShowCommonMessage(18, name);
    ExitProgram(4);
}

// Reads the lines of an open list file, from the keyword section on or, for
// an INCLUDE file, as words spelled as written.
void ReadList(TextFile& list, Section section) {
    LineString line;
    while (ReadEditedLine(list, line)) {
        CheckRead(list);
        if (section == Section::Keywords && SamePrefix(line, Text("###"), 3)) {
            section = Section::Routines;
            continue;
        }
        CaseStyle style = section == Section::Keywords  ? KeywordStyle
                          : section == Section::Routines ? RoutineStyle
                                                         : StyleAsListed;
        EnterWord(line, style);
    }
    CheckRead(list);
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

Text EntryKey(const void* entry) {
    static char key[WordCapacity];
    const WordEntry& word = *static_cast<const WordEntry*>(entry);
    for (uint8_t i = 0; i < word.Length; ++i) key[i] = static_cast<char>(FoldedLetter(static_cast<uint8_t>(word.Chars[i])));
    return Text(key, word.Length);
}

bool EntryHasKey(const void* entry, Text key) {
    const WordEntry& word = *static_cast<const WordEntry*>(entry);
    if (word.Length != key.Length) return false;
    for (uint8_t i = 0; i < key.Length; ++i)
        if (FoldedLetter(static_cast<uint8_t>(word.Chars[i])) != static_cast<uint8_t>(key.Chars[i])) return false;
    return true;
}

uint16_t WordEntrySize(uint8_t length) { return static_cast<uint16_t>(1 + length); }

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
        ShowCommonMessage(16, base);
        return false;
    }
    // No word may go into a table that is not set up; a table this small
    // fails only for want of memory.
    if (!Words.Prepare(WordTableSlots, EntryKey, EntryHasKey)) {
        CloseText(list);
        ShowMessage(MessageOutOfMemory);
        ExitProgram(1);
    }
    ReadList(list, Section::Keywords);
    CloseText(list);

    unsigned include = LetterIndex('I');
    while (OptionCount[include] > 0) {
        OptionValueNode* value = OptionValues[include];
        if (value->Text.Empty()) {
            ShowMessage(MessageIncludeWithoutName);
        } else {
            AssignText(list, value->Text);
            ResetText(list);
            if (TakeTextError(list) != 0) {
                ShowCommonMessage(16, value->Text);
                return true;
            }
            ReadList(list, Section::Included);
            CloseText(list);
        }
        --OptionCount[include];
        OptionValues[include] = value->Next;
    }
    return true;
}
