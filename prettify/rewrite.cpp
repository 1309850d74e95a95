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
#include "frame/replace.h"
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

// Where the pass stands: outside strings, in a string opened by ' or by ",
// or after an exclamation mark outside strings, where the rest of the line
// passes as it is. The last three end at one character each.
enum : uint8_t { Outside = 0, InApostrophes = 1, InQuotes = 2, ToLineEnd = 3 };
const char ModeEnd[4] = {0, '\'', '"', LineFeed};
uint8_t Mode;

// The word being collected: its country upper case (the lookup key), as
// written, and the key's weighted character sum, so that a lookup need not
// pass over the key again.
String<255> PendingKey;
String<255> PendingText;
uint32_t PendingSum;
// A run of word characters too long to collect: it is written as it comes
// until it ends. No listed word is that long.
bool LongRun;

// Per character code: its country upper case when that makes it a word
// character (A-Z, the underscore, Ä, Ö, Ü, ß), else 0.
uint8_t WordKey[256];
// The hash weight of each position of a key, and the sum of the weights of a
// key of each length (as KeyHash sums them).
uint32_t PositionWeight[255];
// Per character code: the mode a character outside strings opens (', " and
// !), else Outside.
uint8_t ModeAfter[256];
uint32_t LengthWeights[256];

void FillTables() {
    for (unsigned c = 0; c < 256; ++c) {
        uint8_t upper = CountryUpperTable[c];
        bool word = (upper >= 'A' && upper <= 'Z') || upper == '_' || upper == 0x8E || upper == 0x99 ||
                    upper == 0x9A || upper == 0xE1;
        WordKey[c] = word ? upper : 0;
    }
    ModeAfter['\''] = InApostrophes;
    ModeAfter['"'] = InQuotes;
    ModeAfter['!'] = ToLineEnd;
    KeyHash hash;
    hash.Start();
    LengthWeights[0] = 0;
    for (unsigned i = 0; i < 255; ++i) {
        PositionWeight[i] = hash.NextWeight;
        hash.Add(0);
        LengthWeights[i + 1] = hash.Weights;
    }
}

// --- Output ---

constexpr uint16_t BlockSize = 4096;
// The block is handed on once it holds BlockSize characters; a word of up to
// 255 characters may be added beyond that first.
char OutputBlock[BlockSize + 256];
char* const OutputLimit = OutputBlock + BlockSize;
uint16_t BlockUsed;
// What OutputFile buffers before DOS writes it: one block.
char StreamBuffer[BlockSize];
String<PathCapacity(79)> OutputName;

// The named output while it is written: a new file that takes the output's
// place once it is complete.
Replacement NamedOutput;

[[noreturn]] void WriteFailed() {
    ExitCleanup = nullptr;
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

// Hands the block on once it is full; the caller's position starts over.
inline char* Written(char* out) {
    if (out < OutputLimit) return out;
    BlockUsed = static_cast<uint16_t>(out - OutputBlock);
    FlushBlock();
    return OutputBlock;
}

inline char* Put(char* out, const char* chars, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) out[i] = chars[i];
    return out + count;
}

// --- The rules ---

// Writes the pending word of `length` characters, in its listed spelling
// when the lists know it, at `out`.
char* CompleteWord(char* out, uint8_t length, uint32_t sum) {
    const char* text = PendingText.Chars();
    if (length <= WordCapacity) {
        KeyHash hash;
        hash.Sum = sum;
        hash.Weights = LengthWeights[length];
        const WordEntry* entry =
            static_cast<const WordEntry*>(Words.Lookup(Text(PendingKey.Chars(), length), hash));
        if (entry != nullptr) text = entry->Spelling().Chars;
    }
    return Written(Put(out, text, length));
}

// The pass over a run of characters. The state lives in locals while the run
// is read, so that writing a character never makes the compiler reload it.
void PassRun(const char* next, const char* end) {
    uint8_t mode = Mode;
    uint8_t length = PendingKey.Length();
    uint32_t sum = PendingSum;
    bool longRun = LongRun;
    char* out = OutputBlock + BlockUsed;
    char* key = PendingKey.Chars();
    char* text = PendingText.Chars();
    while (next < end) {
        if (mode != Outside) {
            // In a string or after an exclamation mark everything is copied
            // as it is, up to the one character that ends the stretch.
            const char stop = ModeEnd[mode];
            const char* last = end - next > OutputLimit - out ? next + (OutputLimit - out) : end;
            // Four characters at a time while none of them is the stop: a
            // zero byte of word ^ pattern shows one that is.
            const uint32_t ones = 0x01010101u;
            const uint32_t pattern = ones * static_cast<uint8_t>(stop);
            while (last - next >= 4) {
                uint32_t word;
                __builtin_memcpy(&word, next, 4);
                uint32_t x = word ^ pattern;
                if ((x - ones) & ~x & 0x80808080u) break;
                __builtin_memcpy(out, &word, 4);
                next += 4;
                out += 4;
            }
            while (next < last) {
                char c = *next++;
                *out++ = c;
                if (c == stop) {
                    mode = Outside;
                    break;
                }
            }
            out = Written(out);
            continue;
        }
        // Outside strings a word character is collected, its upper case
        // into the key; a run too long for a word goes out as it is.
        char c = *next++;
        uint8_t upper = WordKey[static_cast<uint8_t>(c)];
        if (upper != 0) {
            if (!longRun) {
                if (length < PendingKey.Capacity) {
                    key[length] = static_cast<char>(upper);
                    text[length] = c;
                    sum += PositionWeight[length] * upper;
                    ++length;
                    continue;
                }
                out = Written(Put(out, text, length));
                length = 0;
                sum = 0;
                longRun = true;
            }
            *out++ = c;
            out = Written(out);
            continue;
        }
        // Any other character completes the pending word and is written; a
        // quote or an exclamation mark changes the mode.
        longRun = false;
        if (length != 0) {
            out = CompleteWord(out, length, sum);
            length = 0;
            sum = 0;
        }
        *out++ = c;
        mode = ModeAfter[static_cast<uint8_t>(c)];
        out = Written(out);
    }
    Mode = mode;
    PendingKey.SetLength(length);
    PendingText.SetLength(length);
    PendingSum = sum;
    LongRun = longRun;
    BlockUsed = static_cast<uint16_t>(out - OutputBlock);
}

// --- Files ---

// The directory a new file could not be made in, in full, so that a message
// names it whatever the spelling given (D:., .., or none at all).
void FullDirectory(Text directory, StringRef full) {
    Asciiz path;
    MakeAsciiz(directory, path);
    char canonical[dos::TrueNameRoom];
    if (dos::TrueName(path.Chars, canonical) != dos::ErrorNone) {
        CopyString(full, directory);
        return;
    }
    uint8_t length = 0;
    while (canonical[length] != 0 && length < 255) ++length;
    CopyString(full, Text(canonical, length));
}

// The pass over one input: StartPass, PassRun or PassCharacter for the
// characters in order, then EndPass. Everything goes to OutputFile; a write
// error ends the program (message 19 naming `outputName`).
void StartPass(Text outputName) {
    FillTables();
    Mode = Outside;
    PendingKey.Clear();
    PendingText.Clear();
    PendingSum = 0;
    LongRun = false;
    BlockUsed = 0;
    CopyString(OutputName, outputName);
}

void PassCharacter(char c) { PassRun(&c, &c + 1); }

void EndPass() {
    char* out = OutputBlock + BlockUsed;
    if (!PendingKey.Empty()) out = CompleteWord(out, PendingKey.Length(), PendingSum);
    BlockUsed = static_cast<uint16_t>(out - OutputBlock);
    PendingKey.Clear();
    PendingText.Clear();
    FlushBlock();
}

}  // namespace

void RewriteFile(const ArgumentNode* argument) {
    String<PathCapacity(79)> inputName;
    CopyString(inputName, argument->Text);
    FileEntry standardInput{};
    FileEntry* entry = &standardInput;
    FileEntry* list = nullptr;
    if (!inputName.Empty()) {
        CollapseBackslashes(inputName);
        ReplaceExtension(inputName, Text("pas"));
        // Two entries tell that the name matches more than one file.
        list = BuildFileList(inputName, dos::AttrReadOnly | dos::AttrArchive, nullptr, false, SortReverse, 2);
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
    // An empty output name (a lone "-" on the command line gives one) stands
    // for standard output.
    bool named = outputArgument != nullptr && !outputArgument->Text.Empty();
    String<PathCapacity(79)> output;
    if (named) {
        CopyString(output, outputArgument->Text);
        if (BeginReplacement(NamedOutput, output, OutputFile) != 0) {
            LineString directory;
            FullDirectory(NamedOutput.Directory, directory);
            ShowMessage(MessageCannotCreateTemp, directory);
            ExitProgram(4);
        }
        SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
    } else {
        CopyString(output, Text("<stdout>"));
        SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
    }

    StartPass(output);
    char c;
    if (FromKeyboard) {
        // Each typed line's result goes out as soon as the line ends.
        while (ReadChar(c)) {
            PassCharacter(c);
            if (c != LineFeed) continue;
            FlushBlock();
            FlushText(OutputFile);
            if (TakeTextError(OutputFile) != 0) WriteFailed();
        }
    } else {
        // ReadChar brings in each block; the rest of the block is passed as
        // one run.
        while (ReadChar(c)) {
            PassCharacter(c);
            const char* rest = InputBlock.Bytes + InputBlock.Next;
            const char* end = InputBlock.Bytes + InputBlock.End;
            InputBlock.Next = InputBlock.End;
            PassRun(rest, end);
        }
    }
    EndPass();
    CloseCharInput();
    if (named) {
        // Every byte must be written before the new file may replace the
        // output; a failure then keeps it, named, and the output as it was.
        FlushText(OutputFile);
        if (TakeTextError(OutputFile) != 0) WriteFailed();
        if (list != nullptr) FreeFileEntry(list);
        if (FinishReplacement(NamedOutput, OutputFile) != 0) {
            ShowMessage(MessageCannotReplace, NamedOutput.Temporary);
            ExitProgram(4);
        }
        return;
    }
    CloseText(OutputFile);
    if (TakeTextError(OutputFile) != 0) WriteFailed();
    if (list != nullptr) FreeFileEntry(list);
}
