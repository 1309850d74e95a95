// The rewriting pass and the file handling around it: finding the input,
// writing through a temporary file in the output's directory, and putting
// that file in the output's place so that no failure loses either file.
//
// The pass is prettify's hot loop, so the output is gathered in a block of
// our own and handed to OutputFile a block at a time, and a word's hash is
// summed while it is collected: a lookup is then one division per probe.
#include "prettify/rewrite.h"

#include "cmdline/filelist.h"
#include "frame/charinput.h"
#include "frame/frame.h"
#include "frame/memory.h"
#include "frame/messages.h"
#include "frame/tempfile.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "prettify/wordlists.h"

namespace {

enum : uint16_t {
    MessageSeveralMatches = 4,
    MessageCannotCreateTemp = 5,
    MessageCannotReplace = 6,
    MessageWriteError = 19,
};

constexpr char LineFeed = 0x0A;

// --- The state of one pass ---

enum : uint8_t { OutsideString = 0, InApostrophes = 1, InQuotes = 2 };
uint8_t QuoteState;
// An exclamation mark outside strings: the rest of the line passes as it is.
bool PassToLineEnd;
// The word being collected: its country upper case, as written, and the
// hash sums of the upper case.
String<255> PendingKey;
String<255> PendingText;
KeyHash PendingHash;
// A run of word characters too long to collect: it is written as it comes
// until it ends. No listed word is that long.
bool LongRun;

// Per character code: its country upper case when that makes it a word
// character (A-Z, the underscore, Ä, Ö, Ü, ß), else 0.
uint8_t WordKey[256];

void FillWordKeys() {
    for (unsigned c = 0; c < 256; ++c) {
        uint8_t upper = CountryUpperTable[c];
        bool word = (upper >= 'A' && upper <= 'Z') || upper == '_' || upper == 0x8E || upper == 0x99 ||
                    upper == 0x9A || upper == 0xE1;
        WordKey[c] = word ? upper : 0;
    }
}

// --- Output ---

constexpr uint16_t BlockSize = 4096;
// The block is handed on once it holds BlockSize characters; a word of up to
// 255 characters may be added beyond that first.
char OutputBlock[BlockSize + 256];
uint16_t BlockUsed;
// What OutputFile buffers before DOS writes it: one block.
char StreamBuffer[BlockSize];
// With typed input each line's result is shown when the line ends.
bool FlushAtLineEnd;
String<PathCapacity(79)> OutputName;

[[noreturn]] void WriteFailed() {
    WriteLineEnd(MessageFile);
    ShowMessage(MessageWriteError, OutputName);
    ExitProgram(4);
}

void FlushBlock() {
    if (BlockUsed == 0) return;
    WriteBytes(OutputFile, OutputBlock, BlockUsed);
    BlockUsed = 0;
    if (TakeTextError(OutputFile) != 0) WriteFailed();
}

inline void Emit(char c) {
    OutputBlock[BlockUsed++] = c;
    if (BlockUsed >= BlockSize) FlushBlock();
}

inline void EmitText(Text text) {
    CopyBytes(OutputBlock + BlockUsed, text.Chars, text.Length);
    BlockUsed = static_cast<uint16_t>(BlockUsed + text.Length);
    if (BlockUsed >= BlockSize) FlushBlock();
}

// --- The rules ---

void StartWord() {
    PendingKey.Clear();
    PendingText.Clear();
    PendingHash.Start();
}

// Writes the pending word, in its listed spelling when the lists know it.
void CompleteWord() {
    LongRun = false;
    if (PendingKey.Empty()) return;
    const WordEntry* entry = nullptr;
    if (PendingKey.Length() <= WordCapacity)
        entry = static_cast<const WordEntry*>(Words.Lookup(PendingKey, PendingHash));
    EmitText(entry != nullptr ? entry->Spelling() : PendingText.View());
    StartWord();
}

void CollectWordCharacter(char c, uint8_t key) {
    if (LongRun) {
        Emit(c);
        return;
    }
    uint8_t length = PendingText.Length();
    if (length == PendingText.Capacity) {
        EmitText(PendingText);
        StartWord();
        LongRun = true;
        Emit(c);
        return;
    }
    ++length;
    PendingKey.Raw[length] = key;
    PendingText.Raw[length] = static_cast<uint8_t>(c);
    PendingKey.Raw[0] = length;
    PendingText.Raw[0] = length;
    PendingHash.Add(key);
}

inline void RewriteCharacter(char c) {
    if (QuoteState != OutsideString) {
        Emit(c);
        return;
    }
    uint8_t key = WordKey[static_cast<uint8_t>(c)];
    if (key != 0) {
        CollectWordCharacter(c, key);
        return;
    }
    CompleteWord();
    Emit(c);
}

// --- Files ---

uint16_t DeleteNamed(Text name) {
    Asciiz path;
    MakeAsciiz(name, path);
    return dos::DeleteFile(path.Chars);
}

uint16_t RenameNamed(Text from, Text to) {
    Asciiz source, target;
    MakeAsciiz(from, source);
    MakeAsciiz(to, target);
    return dos::RenameFile(source.Chars, target.Chars);
}

// A lone "-", like the empty name, stands for standard output.
bool NamesStandardOutput(Text name) { return name.Empty() || (name.Length == 1 && name[1] == '-'); }

// The directory that holds the named file, for a temporary file beside it:
// the name up to its last '\' (the root stays the root), or up to its drive
// colon, there meaning the drive's current directory; else the current one.
void DirectoryOf(Text name, StringRef directory) {
    unsigned end = name.Length;
    while (end > 0 && name[end] != '\\' && name[end] != ':') --end;
    if (end == 0) {
        CopyString(directory, Text("."));
    } else if (name[end] == ':') {
        CopyString(directory, Text(name.Chars, static_cast<uint8_t>(end)));
        AppendChar(directory, '.');
    } else {
        CopyString(directory, Text(name.Chars, static_cast<uint8_t>(end - 1)));
        if (directory.Length() == 0 || directory[directory.Length()] == ':') AppendString(directory, Text("\\."));
    }
}

// Puts the finished temporary file in the output's place so that no failure
// loses either file: the old output is renamed aside under a free name, the
// temporary file takes its name, and only then is the old one deleted. A
// failing step puts back what was moved, and the temporary file is kept.
bool ReplaceOutput(Text temporary, Text output, Text directory) {
    LineString aside;
    aside.Clear();
    MakeTempName(directory, aside);
    if (aside.Empty()) return false;
    // MakeTempName holds the free name with an empty file; a rename needs it
    // free.
    DeleteNamed(aside);
    uint16_t error = RenameNamed(output, aside);
    bool hadOld = error == dos::ErrorNone;
    if (!hadOld && error != dos::ErrorFileNotFound) return false;
    if (RenameNamed(temporary, output) != dos::ErrorNone) {
        if (hadOld) RenameNamed(aside, output);
        return false;
    }
    if (hadOld && DeleteNamed(aside) != dos::ErrorNone) {
        // The old output cannot go (it is read-only, say): both go back.
        RenameNamed(output, temporary);
        RenameNamed(aside, output);
        return false;
    }
    return true;
}

}  // namespace

void StartPass(Text outputName) {
    FillWordKeys();
    QuoteState = OutsideString;
    PassToLineEnd = false;
    LongRun = false;
    StartWord();
    BlockUsed = 0;
    CopyString(OutputName, outputName);
    FlushAtLineEnd = FromKeyboard;
}

void PassCharacter(char c) {
    if (PassToLineEnd) {
        if (c == LineFeed) PassToLineEnd = false;
        Emit(c);
    } else if (c == '"') {
        CompleteWord();
        if (QuoteState == InQuotes) QuoteState = OutsideString;
        else if (QuoteState == OutsideString) QuoteState = InQuotes;
        Emit(c);
    } else if (c == '\'') {
        CompleteWord();
        if (QuoteState == InApostrophes) QuoteState = OutsideString;
        else if (QuoteState == OutsideString) QuoteState = InApostrophes;
        Emit(c);
    } else if (c == '!' && QuoteState == OutsideString) {
        PassToLineEnd = true;
        RewriteCharacter(c);
    } else {
        RewriteCharacter(c);
    }
    if (c == LineFeed && FlushAtLineEnd) FlushBlock();
}

void EndPass() {
    CompleteWord();
    FlushBlock();
}

void RewriteFile(const ArgumentNode* argument) {
    String<PathCapacity(79)> inputName;
    CopyString(inputName, argument->Text);
    FileEntry standardInput{};
    FileEntry* entry = &standardInput;
    FileEntry* list = nullptr;
    if (!inputName.Empty()) {
        CollapseBackslashes(inputName);
        ReplaceExtension(inputName, Text("pas"));
        list = BuildFileList(inputName, dos::AttrReadOnly | dos::AttrArchive, nullptr, false, SortReverse);
        if (list == nullptr) {
            // A batch file must see that there was nothing to rewrite.
            ShowCommonMessage(17, inputName);
            ExitProgram(3);
        }
        if (list->Next != nullptr) {
            ShowMessage(MessageSeveralMatches);
            ExitProgram(1);
        }
        entry = list;
    }
    LineString input;
    CopyString(input, entry->Path);
    AppendString(input, entry->Found.Name);
    OpenCharInput(input);

    const ArgumentNode* outputArgument = argument->Next;
    bool named = outputArgument != nullptr && !NamesStandardOutput(outputArgument->Text);
    String<PathCapacity(79)> output;
    LineString directory;
    LineString temporary;
    temporary.Clear();
    if (named) {
        CopyString(output, outputArgument->Text);
        // Beside the output, so that the final rename never crosses drives.
        DirectoryOf(output, directory);
        MakeTempName(directory, temporary);
        if (temporary.Empty()) {
            ShowMessage(MessageCannotCreateTemp, directory);
            ExitProgram(4);
        }
        AssignText(OutputFile, temporary);
        SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
        RewriteText(OutputFile);
        if (TakeTextError(OutputFile) != 0) {
            DeleteNamed(temporary);
            ShowMessage(MessageCannotCreateTemp, temporary);
            ExitProgram(4);
        }
    } else {
        CopyString(output, Text("<stdout>"));
        SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
    }

    StartPass(output);
    char c;
    while (ReadChar(c)) PassCharacter(c);
    EndPass();
    CloseCharInput();
    CloseText(OutputFile);
    if (TakeTextError(OutputFile) != 0) WriteFailed();
    if (list != nullptr) FreeFileEntry(list);

    if (named && !ReplaceOutput(temporary, output, directory)) {
        ShowMessage(MessageCannotReplace, output);
        ExitProgram(4);
    }
}
