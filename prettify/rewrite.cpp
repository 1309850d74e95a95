// The rewriting pass and the file handling around it: finding the input,
// writing through a temporary file in the output's directory, and putting
// that file in the output's place so that no failure loses either file.
//
// The pass is prettify's hot loop. It reads the source as Pascal does, so
// that string literals are known for what they are: a comment opens no
// string, and a string ends at its closing quote or at the line end. Each
// block of input is scanned in a block of the pass's own and the known words
// are overwritten there: the output has the input's length, so the block is
// then handed to OutputFile as it is.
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
#include "pc/replace.h"
#include "prettify/wordlists.h"

namespace {

enum : uint16_t {
    MessageSeveralMatches = 4,
    MessageCannotCreateTemp = 5,
    MessageCannotReplace = 6,
    MessageNotReplaced = 13,
    MessageWriteError = 19,
    MessageChangedMeanwhile = 38,
};

constexpr char CarriageReturn = 0x0D;
constexpr char LineFeed = 0x0A;

// --- The state of one pass ---

// Where the pass stands. In code and in comments words are re-cased; in a
// string and in the rest of a line after an exclamation mark everything is
// copied as it is. Comments do not nest, and inside one no other bracket
// and no quote means anything. The ...Star and After... modes remember a
// character that may be the first of a two-character bracket.
enum : uint8_t {
    Code,              // outside strings and comments
    CodeAfterParen,    // just after "(" in code: a "*" opens a comment
    CodeAfterSlash,    // just after "/" in code: a "/" opens a line comment
    BraceComment,      // in { }
    ParenComment,      // in (* *)
    ParenCommentStar,  // just after a "*" in (* *): a ")" closes it
    LineComment,       // after //, up to the line end
    InApostrophes,     // a string opened by ', up to its closer or the line end
    InQuotes,          // the same for "
    // After an exclamation mark, to the next line feed: nothing opens there,
    // but a comment that is open still ends at its own closer.
    PassCode,
    PassBraceComment,
    PassParenComment,
    PassParenCommentStar,
    ModeCount
};

}  // namespace

bool KeepComments;

namespace {

// Whether words are re-cased in a mode: the one place that decides it, read
// when the scan's tables are filled.
bool Recases(uint8_t mode) { return mode <= (KeepComments ? CodeAfterSlash : LineComment); }

// The mode after character c (not a word character) in `mode`.
uint8_t ModeAfter(uint8_t mode, char c) {
    switch (mode) {
    case Code:
    case CodeAfterParen:
    case CodeAfterSlash:
        if (mode == CodeAfterParen && c == '*') return ParenComment;
        if (mode == CodeAfterSlash && c == '/') return LineComment;
        switch (c) {
        case '\'': return InApostrophes;
        case '"': return InQuotes;
        case '{': return BraceComment;
        case '(': return CodeAfterParen;
        case '/': return CodeAfterSlash;
        case '!': return PassCode;
        default: return Code;
        }
    case BraceComment:
        return c == '}' ? Code : c == '!' ? PassBraceComment : BraceComment;
    case ParenComment:
    case ParenCommentStar:
        if (mode == ParenCommentStar && c == ')') return Code;
        return c == '*' ? ParenCommentStar : c == '!' ? PassParenComment : ParenComment;
    case LineComment:
        return c == CarriageReturn || c == LineFeed ? Code : c == '!' ? PassCode : LineComment;
    case InApostrophes:
    case InQuotes:
        if (c == CarriageReturn || c == LineFeed) return Code;
        return c == (mode == InQuotes ? '"' : '\'') ? static_cast<uint8_t>(Code) : mode;
    case PassCode:
        return c == LineFeed ? Code : PassCode;
    case PassBraceComment:
        return c == LineFeed ? BraceComment : c == '}' ? PassCode : PassBraceComment;
    default:  // PassParenComment, PassParenCommentStar
        if (c == LineFeed) return ParenComment;
        if (mode == PassParenCommentStar && c == ')') return PassCode;
        return c == '*' ? PassParenCommentStar : PassParenComment;
    }
}

// Per mode and character code, what the scan does with the character: 0
// passes it over; StartsWord | m begins a word in mode m; Turns | m changes
// to mode m. The byte 0 always turns, since it also marks the end of a run.
enum : uint8_t { StartsWord = 0x80, Turns = 0x40, ModeBits = 0x3F };
uint8_t Steps[ModeCount][256];

// Per character code: its country upper case when that makes it a word
// character (A-Z, the underscore, Ä, Ö, Ü, ß), else 0.
uint8_t WordKey[256];
// The hash weight of each position of a word that may be listed, and the
// sum of the weights of a word of each length (as KeyHash sums them).
uint32_t PositionWeight[WordCapacity];
uint32_t LengthWeights[WordCapacity + 1];

// The sieve turns most words that are not listed away before a lookup,
// which for such a word goes on from slot to slot to an empty one: a bit
// for each value of a word's Sifted sum (the table's own weighted sum) and
// length, set for every listed word.
constexpr unsigned SieveBits = 8192;
uint8_t Sieve[SieveBits / 8];

inline uint16_t Sifted(uint32_t sum, uint8_t length) {
    return static_cast<uint16_t>(((sum + length) * 0x9E3779B1u) >> (32 - 13));
}
static_assert(SieveBits == 1u << 13);

// Whether the sieve lets a word with this sum and length through; inline
// even where the compiler saves space, since it runs for every word.
[[gnu::always_inline]] inline bool MayBeListed(uint32_t sum, uint8_t length) {
    uint16_t bit = Sifted(sum, length);
    return (Sieve[bit >> 3] & 1u << (bit & 7)) != 0;
}

// Fills the sieve from the word table (after the lists are loaded).
void FillSieve() {
    FillBytes(Sieve, 0, sizeof Sieve);
    for (uint16_t slot = 0; slot < Words.Capacity; ++slot) {
        void* item;
        Words.Get(slot, &item);
        if (item == nullptr) continue;
        Text key = Words.KeyOf(item);
        uint16_t bit = Sifted(HashOf(key).Sum, key.Length);
        Sieve[bit >> 3] = static_cast<uint8_t>(Sieve[bit >> 3] | 1u << (bit & 7));
    }
}

void FillTables() {
    for (unsigned c = 0; c < 256; ++c) {
        uint8_t upper = CountryUpperTable[c];
        bool word = (upper >= 'A' && upper <= 'Z') || upper == '_' || upper == 0x8E || upper == 0x99 ||
                    upper == 0x9A || upper == 0xE1;
        WordKey[c] = word ? upper : 0;
    }
    for (uint8_t mode = 0; mode < ModeCount; ++mode) {
        for (unsigned c = 0; c < 256; ++c) {
            uint8_t step;
            if (WordKey[c] != 0 && Recases(mode)) {
                // A word leaves a bracket's first character behind.
                uint8_t in = mode;
                if (mode == CodeAfterParen || mode == CodeAfterSlash) in = Code;
                if (mode == ParenCommentStar) in = ParenComment;
                step = StartsWord | in;
            } else {
                // A word character where nothing is re-cased is plain text.
                char as = WordKey[c] != 0 ? 'a' : static_cast<char>(c);
                uint8_t next = ModeAfter(mode, as);
                step = next == mode && c != 0 ? 0 : Turns | next;
            }
            Steps[mode][c] = step;
        }
    }
    KeyHash hash;
    hash.Start();
    LengthWeights[0] = 0;
    for (unsigned i = 0; i < WordCapacity; ++i) {
        PositionWeight[i] = hash.NextWeight;
        hash.Add(0);
        LengthWeights[i + 1] = hash.Weights;
    }
}

// The characters being scanned: a block of input, preceded by the start of
// a word that the last block ended in (it is scanned again with the rest of
// the word) and followed by the byte 0 that ends the scan.
constexpr uint16_t CarryCapacity = WordCapacity;
char Work[CarryCapacity + InputBlockSize + 1];
char* const WorkStart = Work + CarryCapacity;
uint8_t Carried;  // characters of a word kept before WorkStart
uint8_t PassMode;
// The last block ended in a run of word characters too long to be listed:
// its rest is passed over in the next.
bool LongRun;

// --- Output ---

// What OutputFile buffers before DOS writes it: one block.
char StreamBuffer[InputBlockSize];
String<PathCapacity(79)> OutputName;

// The named output while it is written: a new file that takes the output's
// place once it is complete.
Replacement NamedOutput;

[[noreturn]] void WriteFailed() {
    // A partial result is of no use and may fill the disk.
    if (!NamedOutput.Temporary.Empty()) AbandonReplacement(NamedOutput, OutputFile);
    ExitCleanup = nullptr;
    WriteLineEnd(MessageFile);
    ShowMessage(MessageWriteError, OutputName);
    ExitProgram(4);
}

// A check writes nothing. A write error ends the run, unless the pass is one
// of many files: then nothing more is written, and the caller reports it.
bool Discard;
bool WriteErrorsEndRun = true;
bool WriteBroken;
// Some word came out in another spelling than the source's; since nothing
// else is ever changed, the result then differs from the source.
bool Changed;

void WriteError() {
    if (WriteErrorsEndRun) WriteFailed();
    WriteBroken = true;
    Discard = true;
}

// Where the pass writes: OutputFile, or a stream of PassSourceInto's.
TextFile* Target = &OutputFile;

void Write(const char* from, const char* to) {
    if (from == to || Discard) return;
    WriteBytes(*Target, from, static_cast<uint16_t>(to - from));
    if (TakeTextError(*Target) != 0) WriteError();
}

void Flush() {
    if (Discard) return;
    FlushText(*Target);
    if (TakeTextError(*Target) != 0) WriteError();
}

// --- The rules ---

// Writes the word of `length` characters at `word` over in its listed
// spelling, when the lists know it; `sum` is its weighted character sum.
// Each entry met is read in and matched as EntryHasKey matches it, each of
// the word's characters read through WordKey in place: no key is built.
void Respell(char* word, uint8_t length, uint32_t sum) {
    KeyHash hash;
    hash.Sum = sum;
    hash.Weights = LengthWeights[length];
    const WordEntry* entry = nullptr;
    bool found = Words.Find(hash, [word, length, &entry](const void* item) {
        const WordEntry& listed = EntryOf(item);
        entry = &listed;
        if (listed.Length != length) return false;
        for (uint8_t i = 0; i < length; ++i) {
            char c = listed.Chars[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
            if (static_cast<uint8_t>(c) != WordKey[static_cast<uint8_t>(word[i])]) return false;
        }
        return true;
    }) != nullptr;
    if (!found) return;
    if (!Changed) Changed = !SameBytes(word, entry->Spelling().Chars, length);
    __builtin_memcpy(word, entry->Spelling().Chars, length);
}

// The weighted character sum of a word, as KeyHash sums it.
uint32_t SumOf(const char* word, uint8_t length) {
    uint32_t sum = 0;
    for (uint8_t i = 0; i < length; ++i) sum += PositionWeight[i] * WordKey[static_cast<uint8_t>(word[i])];
    return sum;
}

// Looks a word up when it may be listed, and writes it over if it is.
void CompleteWord(char* word, uint16_t length) {
    if (length == 0 || length > WordCapacity) return;
    uint32_t sum = SumOf(word, static_cast<uint8_t>(length));
    if (MayBeListed(sum, static_cast<uint8_t>(length))) Respell(word, static_cast<uint8_t>(length), sum);
}

// Words whose sum the scan gathers by shifting alone: up to this length
// each character's weight is two to the power of its position.
constexpr unsigned ShiftedLength = 20;

// Scans the characters from `next` to the 0 at `end`, re-casing words in
// place. Returns where a word begins that may go on past `end`, or `end`.
// This is what prettify spends its time on, so the loops are written as the
// compiler should lay them out even when it optimises for size.
char* Scan(char* next, char* const end) {
    uint8_t mode = PassMode;
    const uint8_t* steps = Steps[mode];
    for (;;) {
        // Characters that change nothing, four to a round.
        while (steps[static_cast<uint8_t>(next[0])] == 0) {
            if (steps[static_cast<uint8_t>(next[1])] != 0) {
                next += 1;
                break;
            }
            if (steps[static_cast<uint8_t>(next[2])] != 0) {
                next += 2;
                break;
            }
            if (steps[static_cast<uint8_t>(next[3])] != 0) {
                next += 3;
                break;
            }
            next += 4;
        }
        uint8_t step = steps[static_cast<uint8_t>(*next)];
        if (step & StartsWord) {
            mode = step & ModeBits;
            steps = Steps[mode];
            // The sum is gathered as the word is read; shifts past 31 wrap,
            // but such a word is never looked up.
            char* word = next;
            uint32_t sum = 0;
            unsigned length = 0;
            uint32_t upper = WordKey[static_cast<uint8_t>(*next)];
            do {
                sum += upper << (length & 31);
                ++length;
                upper = WordKey[static_cast<uint8_t>(*++next)];
            } while (upper != 0);
            if (next == end) {
                PassMode = mode;
                return word;
            }
            if (length <= WordCapacity) {
                if (length > ShiftedLength) sum = SumOf(word, static_cast<uint8_t>(length));
                if (MayBeListed(sum, static_cast<uint8_t>(length))) Respell(word, static_cast<uint8_t>(length), sum);
            }
            continue;
        }
        if (next == end) break;
        mode = step & ModeBits;
        steps = Steps[mode];
        ++next;
    }
    PassMode = mode;
    return end;
}

// The pass over the next characters of the input: `first`, then `count`
// more at `rest` (at most a block in all).
void PassBlock(char first, const char* rest, uint16_t count) {
    WorkStart[0] = first;
    if (count != 0) __builtin_memcpy(WorkStart + 1, rest, count);
    char* const end = WorkStart + 1 + count;
    *end = 0;
    char* next = WorkStart - Carried;
    if (LongRun) {
        // The long run's rest: word characters still pass over.
        while (WordKey[static_cast<uint8_t>(*next)] != 0) ++next;
        LongRun = next == end;
    }
    char* pending = Scan(next, end);
    uint16_t left = static_cast<uint16_t>(end - pending);
    if (left > CarryCapacity) {
        LongRun = true;
        pending = end;
        left = 0;
    }
    Write(WorkStart - Carried, pending);
    // The start of a word goes on before the next block.
    CopyBytes(WorkStart - left, pending, left);
    Carried = static_cast<uint8_t>(left);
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

// The tables depend only on the country, the word lists and the comments'
// rule, all fixed for the run: a run over many files fills them once.
bool TablesFilled;

// The pass over one input: StartPass, PassBlock for the characters in
// order, then EndPass. Everything goes to OutputFile; a write error ends the
// program (message 19 naming `outputName`).
void StartPass(Text outputName) {
    if (!TablesFilled) {
        FillTables();
        FillSieve();
        TablesFilled = true;
    }
    PassMode = Code;
    Carried = 0;
    LongRun = false;
    Changed = false;
    WriteBroken = false;
    CopyString(OutputName, outputName);
}

void EndPass() {
    char* word = WorkStart - Carried;
    CompleteWord(word, Carried);
    Write(word, WorkStart);
    Carried = 0;
    Flush();
}

// Passes the open input through; with `untilChanged` the pass stops at the
// first word that comes out in another spelling.
void PassInput(bool untilChanged) {
    char c;
    if (FromKeyboard) {
        // Each typed line's result goes out as soon as the line ends.
        while (ReadChar(c)) {
            PassBlock(c, nullptr, 0);
            if (c == LineFeed) Flush();
        }
    } else {
        // ReadChar brings in each block; the rest of the block goes with
        // its first character.
        while (ReadChar(c)) {
            const char* rest = InputBlock.Bytes + InputBlock.Next;
            uint16_t count = static_cast<uint16_t>(InputBlock.End - InputBlock.Next);
            InputBlock.Next = InputBlock.End;
            PassBlock(c, rest, count);
            if (untilChanged && Changed) break;
        }
    }
    EndPass();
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
        dos::LimitToSource(InputHandle);
    } else {
        CopyString(output, Text("<stdout>"));
        SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
    }

    StartPass(output);
    PassInput(false);
    CloseCharInput();
    if (named) {
        // Every byte must be written before the new file may replace the
        // output; a failure then keeps it, named, and the output as it was.
        FlushText(OutputFile);
        if (TakeTextError(OutputFile) != 0) WriteFailed();
        if (list != nullptr) FreeFileEntry(list);
        if (uint16_t error = FinishReplacement(NamedOutput, OutputFile)) {
            if (error == dos::ErrorChangedMeanwhile) ShowMessage(MessageChangedMeanwhile, output);
            ShowMessage(MessageCannotReplace, NamedOutput.Temporary);
            ExitProgram(4);
        }
        return;
    }
    CloseText(OutputFile);
    if (TakeTextError(OutputFile) != 0) WriteFailed();
    if (list != nullptr) FreeFileEntry(list);
}

uint8_t PassSource(Text name, bool replace, uint8_t& failureCode) {
    InputErrorsEndRun = false;
    WriteErrorsEndRun = false;
    failureCode = 4;
    // First only compared, writing nothing: most files of a tree are already
    // as the lists spell them, and are then read only as far as a change.
    if (!OpenCharInput(name)) {
        failureCode = 3;
        return SourceFailed;
    }
    Discard = true;
    StartPass(name);
    PassInput(!name.Empty());
    CloseCharInput();
    if (InputFailed) return SourceFailed;
    if (!Changed) return SourceAsListed;
    if (!replace) return SourceDiffers;

    if (BeginReplacement(NamedOutput, name, OutputFile) != 0) {
        LineString directory;
        FullDirectory(NamedOutput.Directory, directory);
        ShowMessage(MessageCannotCreateTemp, directory);
        return SourceFailed;
    }
    SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
    bool opened = OpenCharInput(name);
    if (opened) {
        Discard = false;
        StartPass(name);
        PassInput(false);
        CloseCharInput();
        FlushText(OutputFile);
        if (TakeTextError(OutputFile) != 0) WriteBroken = true;
    }
    if (!opened || InputFailed || WriteBroken) {
        // The source is as it was; a partial result is of no use to anyone.
        AbandonReplacement(NamedOutput, OutputFile);
        if (WriteBroken) ShowMessage(MessageWriteError, name);
        if (!opened) failureCode = 3;
        return SourceFailed;
    }
    if (uint16_t error = FinishReplacement(NamedOutput, OutputFile)) {
        // Named, and left as it was; no result is kept beside it.
        Asciiz temporary;
        MakeAsciiz(NamedOutput.Temporary, temporary);
        dos::DeleteFile(temporary.Chars);
        ShowMessage(error == dos::ErrorChangedMeanwhile ? MessageChangedMeanwhile : MessageNotReplaced, name);
        return SourceFailed;
    }
    return SourceDiffers;
}

bool PassSourceInto(Text name, TextFile& stream) {
    InputErrorsEndRun = false;
    WriteErrorsEndRun = false;
    if (!OpenCharInput(name)) return false;
    Target = &stream;
    Discard = false;
    StartPass(name);
    PassInput(false);
    CloseCharInput();
    Target = &OutputFile;
    return !InputFailed && !WriteBroken;
}
