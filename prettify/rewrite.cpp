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
#include "frame/drivefault.h"
#include "frame/frame.h"
#include "frame/memory.h"
#include "frame/messages.h"
#include "frame/replace.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "pc/replace.h"
#include "prettify/wordchars.h"
#include "prettify/wordlists.h"

namespace {

enum : uint16_t {
    MessageSeveralMatches = 4,
    MessageCannotCreateTemp = 5,
    MessageCannotReplace = 6,
    MessageNotReplaced = 13,
    MessageWriteError = 19,
    MessageDeviceWriteError = 48,
    MessageChangedMeanwhile = 38,
};

constexpr char CarriageReturn = 0x0D;
constexpr char LineFeed = 0x0A;

// --- The state of one pass ---

// Where the pass stands. Words are re-cased in code and, unless comments
// are kept, in comments and in a directive's name; everything else is
// copied as it is. The pass reads the source as Pascal's compilers do:
// comments do not nest, and inside one no other bracket and no quote means
// anything; numbers, escaped identifiers (&begin), strings and a
// directive's text after its name pass unchanged. A bracket's or a quote's
// second character is found by looking at the character before or after
// it (the one before a block is kept in front of it).
//
// The first RowModes modes, where a source spends almost all its bytes, have
// a row of steps each; the others share one row that sends every character
// to StepOf.
enum : uint8_t {
    Code,              // outside strings and comments
    BraceComment,      // in { }
    ParenComment,      // in (* *)
    LineComment,       // after //, up to the line end
    InApostrophes,     // a string opened by ', up to its closer or the line end
    InQuotes,          // the same for "
    // Numbers pass unchanged, and what follows one is read afresh.
    Decimal,           // digits, or a character code (#13)
    Hexadecimal,       // after $
    BraceVerbatim,     // a directive's text after its name, or {%: to }
    RowModes,
    ParenCommentStar = RowModes,  // just after a "*" in (* *): a ")" closes it
    // A comment just opened in code: it may be a directive ({$, (*$), an
    // IDE's own comment ({%), or a region marker.
    BraceOpened,
    ParenOpened,
    SlashOpened,
    BraceDirective,    // after {$: the directive's name
    ParenDirective,    // after (*$
    ParenVerbatim,     // a directive's text after its name in (*$ *)
    ParenVerbatimStar,
    DecimalDot,        // digits and ".": a digit makes a fraction
    Fraction,
    ExponentDigits,
    Binary,            // after %
    Octal,             // after & and an octal digit
    Ampersand,         // after & in code: octal digits or an escaped identifier
    Escaped,           // the escaped identifier
    // A run of three or more apostrophes in code that is odd and followed by
    // nothing but blanks to the line end opens a multi-line string.
    QuoteRun,          // counting a run of three or more
    OpenerTail,        // after an odd run: blanks to the line end?
    MultiLineStart,    // in a multi-line string, before a line's first non-blank
    MultiLineBody,
    ClosingQuotes,     // counting a line's leading apostrophes
    // After an exclamation mark, to the next line feed: nothing opens there,
    // but a comment that is open still ends at its own closer.
    PassCode,
    PassBraceComment,
    PassParenComment,
    PassParenCommentStar,
    ModeCount
};
static_assert(ModeCount <= 0x3F);

}  // namespace

bool KeepComments;

namespace {

// What the scan does with a character, per mode: 0 passes it over;
// StartsWord | m begins a word after which the mode is m; Turns | m changes
// to mode m. Both bits: the character needs StepOf (the shared row) or one
// of the Special steps. The byte 0 always turns, since it also marks the end
// of a run.
constexpr uint8_t StartsWord = 0x80;
constexpr uint8_t Turns = 0x40;
constexpr uint8_t ModeBits = 0x3F;
constexpr uint8_t Special = 0xC0;
constexpr uint8_t ExponentCheck = Special;  // e or E after a number's digits
constexpr uint8_t QuoteCheck = 0xC1;        // ' in code: a string, an escaped quote or a run
constexpr uint8_t StarCheck = 0xC2;         // * in code: after ( it opens a comment
constexpr uint8_t SlashCheck = 0xC3;        // / in code: before / it opens a comment
constexpr uint8_t QuoteRunGoes = 0xC4;      // a run of apostrophes being counted
constexpr uint8_t ClosingStart = 0xC5;      // an apostrophe first on a multi-line string's line
constexpr uint8_t ClosingGoes = 0xC6;       // its run being counted
constexpr uint8_t Again = 0xC7;             // Slowly has moved on: look again
constexpr uint8_t Carry = 0xC8;             // the block ends before the text is decided
constexpr uint8_t Slow = 0xFF;              // the shared row: ask StepOf

bool Recases(uint8_t mode) {
    switch (mode) {
    case BraceComment: case ParenComment: case LineComment: case ParenCommentStar:
    case BraceOpened: case ParenOpened: case SlashOpened: case BraceDirective: case ParenDirective:
        return !KeepComments;
    default:
        return true;  // the code modes; the others never begin a word
    }
}

inline bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(uint8_t c) { return c == CarriageReturn || c == LineFeed; }

// A word that begins in a mode where it may be re-cased, else plain text.
uint8_t WordIn(uint8_t mode) { return (Recases(mode) ? StartsWord : Turns) | mode; }

// The step of a character in code that no bracket or number before it
// gives a meaning of its own.
uint8_t CodeStep(uint8_t c) {
    if (StartsIdentifier(c)) return StartsWord | Code;
    if (IsDigit(c)) return Turns | Decimal;
    switch (c) {
    case '\'': return QuoteCheck;
    case '"': return Turns | InQuotes;
    case '{': return Turns | BraceOpened;
    case '*': return StarCheck;
    case '/': return SlashCheck;
    case '!': return Turns | PassCode;
    case '$': return Turns | Hexadecimal;
    case '%': return Turns | Binary;
    case '&': return Turns | Ampersand;
    case '#': return Turns | Decimal;
    default: return Turns | Code;
    }
}

uint8_t CommentStep(uint8_t mode, uint8_t c) {
    if (StartsIdentifier(c)) return WordIn(mode);
    if (c == '!') return Turns | (mode == BraceComment ? PassBraceComment : mode == ParenComment ? PassParenComment : PassCode);
    if (mode == BraceComment && c == '}') return Turns | Code;
    if (mode == ParenComment && c == '*') return Turns | ParenCommentStar;
    if (mode == LineComment && IsLineEnd(c)) return Turns | Code;
    return Turns | mode;
}

// The step of character c in `mode`, before the steps that stay in the
// mode become 0.
uint8_t StepIn(uint8_t mode, uint8_t c) {
    switch (mode) {
    case Code: return CodeStep(c);
    case BraceOpened:
        if (c == '$') return Turns | BraceDirective;
        if (c == '%') return Turns | BraceVerbatim;
        [[fallthrough]];
    case BraceComment: return CommentStep(BraceComment, c);
    case ParenOpened:
        if (c == '$') return Turns | ParenDirective;
        [[fallthrough]];
    case ParenComment: return CommentStep(ParenComment, c);
    case ParenCommentStar: return c == ')' ? Turns | Code : CommentStep(ParenComment, c);
    case SlashOpened:
    case LineComment: return CommentStep(LineComment, c);
    case BraceDirective:
    case ParenDirective: {
        uint8_t text = mode == BraceDirective ? BraceVerbatim : ParenVerbatim;
        if (StartsIdentifier(c)) return (Recases(mode) ? StartsWord : Turns) | text;
        return StepIn(text, c);
    }
    case BraceVerbatim: return Turns | (c == '}' ? Code : BraceVerbatim);
    case ParenVerbatimStar:
        if (c == ')') return Turns | Code;
        [[fallthrough]];
    case ParenVerbatim: return Turns | (c == '*' ? ParenVerbatimStar : ParenVerbatim);
    case Decimal:
    case Fraction:
        if (IsDigit(c)) return Turns | mode;
        if (c == 'e' || c == 'E') return ExponentCheck;
        if (c == '.' && mode == Decimal) return Turns | DecimalDot;
        return CodeStep(c);
    case DecimalDot: return IsDigit(c) ? Turns | Fraction : CodeStep(c);
    case ExponentDigits: return IsDigit(c) ? Turns | mode : CodeStep(c);
    case Hexadecimal:
        return IsDigit(c) || (FoldedLetter(c) >= 'A' && FoldedLetter(c) <= 'F') ? Turns | mode : CodeStep(c);
    case Binary: return c == '0' || c == '1' ? Turns | mode : CodeStep(c);
    case Octal: return c >= '0' && c <= '7' ? Turns | mode : CodeStep(c);
    case Ampersand:
        if (c >= '0' && c <= '7') return Turns | Octal;
        return StartsIdentifier(c) ? Turns | Escaped : CodeStep(c);
    case Escaped: return InIdentifier(c) ? Turns | mode : CodeStep(c);
    case InApostrophes:
    case InQuotes:
        if (IsLineEnd(c)) return Turns | Code;
        if (c == (mode == InQuotes ? '"' : '\'')) return Turns | Code;
        return Turns | mode;
    case QuoteRun: return QuoteRunGoes;
    case OpenerTail:
        if (IsBlank(c)) return Turns | mode;
        return IsLineEnd(c) ? Turns | MultiLineStart : StepIn(InApostrophes, c);
    case MultiLineStart:
        if (c == '\'') return ClosingStart;
        return Turns | (IsBlank(c) || IsLineEnd(c) ? MultiLineStart : MultiLineBody);
    case MultiLineBody: return Turns | (IsLineEnd(c) ? MultiLineStart : MultiLineBody);
    case ClosingQuotes: return ClosingGoes;
    case PassCode: return Turns | (c == LineFeed ? Code : PassCode);
    case PassBraceComment: return Turns | (c == LineFeed ? BraceComment : c == '}' ? PassCode : PassBraceComment);
    default:  // PassParenComment, PassParenCommentStar
        if (c == LineFeed) return Turns | ParenComment;
        if (mode == PassParenCommentStar && c == ')') return Turns | PassCode;
        return Turns | (c == '*' ? PassParenCommentStar : PassParenComment);
    }
}

// The same, with a step that stays in the mode as 0 (but never for the
// byte 0, which ends every scan).
uint8_t StepOf(uint8_t mode, uint8_t c) {
    uint8_t step = StepIn(mode, c);
    return step == (Turns | mode) && c != 0 ? 0 : step;
}

// The rows of steps: one for each of the first RowModes modes, and the
// shared one; and each mode's row.
uint8_t Steps[RowModes + 1][256];
const uint8_t* Rows[ModeCount];

// Per character code: its form in a word's key when it belongs to a word,
// else 0.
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
        WordKey[c] = InIdentifier(static_cast<uint8_t>(c)) ? FoldedLetter(static_cast<uint8_t>(c)) : 0;
        for (uint8_t mode = 0; mode < RowModes; ++mode) Steps[mode][c] = StepOf(mode, static_cast<uint8_t>(c));
        Steps[RowModes][c] = Slow;
    }
    for (uint8_t mode = 0; mode < ModeCount; ++mode) Rows[mode] = Steps[mode < RowModes ? mode : static_cast<uint8_t>(RowModes)];
    KeyHash hash;
    hash.Start();
    LengthWeights[0] = 0;
    for (unsigned i = 0; i < WordCapacity; ++i) {
        PositionWeight[i] = hash.NextWeight;
        hash.Add(0);
        LengthWeights[i + 1] = hash.Weights;
    }
}

// The characters being scanned: a block of input, preceded by the text that
// the last block ended in before it could be read (the start of a word, or
// of a comment that may be a region marker: it is scanned again with what
// follows) and followed by the byte 0 that ends the scan. The block is
// scanned where it was read, with the carried text in the room before it:
// no copy, and no second block in the data segment.
constexpr uint16_t CarryCapacity = 64;
static_assert(InputFrontRoom >= 1 + CarryCapacity && InputBackRoom >= 1);
char* const WorkStart = InputBlock.Room + InputFrontRoom;
uint8_t Carried;  // characters kept before WorkStart
uint8_t PassMode;
// The last block ended in a run of word characters too long to be listed:
// its rest is passed over in the next.
bool LongRun;
// The scan is over the input's last characters: nothing is carried on.
bool AtInputEnd;
// The apostrophes of the run that opened the multi-line string the pass
// is in (or of the run being counted), and of the run that may close it.
uint32_t OpeningRun;
uint32_t ClosingRun;
// Between a region marker "prettify: off" and the next "prettify: on":
// no word is re-cased.
bool RegionOff;

// --- Output ---

// What OutputFile buffers before DOS writes it: the pass's blocks go to DOS
// where they were scanned (TextFile writes what fills its empty buffer
// directly), so this holds only the typed lines and the ends of inputs
// shorter than it.
char StreamBuffer[512];
String<PathCapacity(79)> OutputName;

// The named output while it is written: a new file that takes the output's
// place once it is complete.
Replacement NamedOutput;

[[noreturn]] void WriteFailed(uint16_t error) {
    bool device = TextIsDevice(OutputFile);
    // A partial result is of no use and may fill the disk.
    if (!NamedOutput.Temporary.Empty()) AbandonReplacement(NamedOutput, OutputFile);
    ExitCleanup = nullptr;
    // A reader that went away (a broken pipe) needs no word.
    if (error != dos::ErrorBrokenPipe) {
        EndLineBeforeMessage();
        ShowNameMessage(device ? MessageDeviceWriteError : MessageWriteError, OutputName);
    }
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

void WriteError(uint16_t error) {
    if (WriteErrorsEndRun) WriteFailed(error);
    WriteBroken = true;
    Discard = true;
}

// Where the pass writes: OutputFile, or a stream of PassSourceInto's.
TextFile* Target = &OutputFile;

void Write(const char* from, const char* to) {
    if (from == to || Discard) return;
    WriteBytes(*Target, from, static_cast<uint16_t>(to - from));
    if (uint16_t error = TakeTextError(*Target)) WriteError(error);
}

void Flush() {
    if (Discard) return;
    FlushText(*Target);
    if (uint16_t error = TakeTextError(*Target)) WriteError(error);
}

// --- The rules ---

// Writes the word of `length` characters at `word` over in its listed
// spelling, when the lists know it and no region marker has turned the
// re-casing off; `sum` is its weighted character sum. Each entry met is
// read in and matched as EntryHasKey matches it, each character of both
// read through WordKey in place: no key is built. (A listed character that
// no word holds has the key 0, which no character of a word has.)
[[gnu::noinline]] void Respell(char* word, uint8_t length, uint32_t sum) {
    if (RegionOff) return;
    KeyHash hash;
    hash.Sum = sum;
    hash.Weights = LengthWeights[length];
    const WordEntry* entry = nullptr;
    bool found = Words.Find(hash, [word, length, &entry](const void* item) {
        const WordEntry& listed = EntryOf(item);
        entry = &listed;
        if (listed.Length != length) return false;
        // From the last character to the first: the count is the index.
        uint8_t i = length;
        do {
            --i;
            if (WordKey[static_cast<uint8_t>(listed.Chars[i])] != WordKey[static_cast<uint8_t>(word[i])]) return false;
        } while (i != 0);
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

// Words whose sum the scan gathers by shifting alone: up to this length
// each character's weight is two to the power of its position.
constexpr unsigned ShiftedLength = 20;

// --- Region markers ---

// The longest text of a comment (after its opener, closer included) that is
// taken for a region marker: short enough to be carried into the next block
// whole, so that where the blocks end never decides what is a marker.
constexpr uint8_t MarkerRoom = CarryCapacity - 2;

// Blanks, then `word` (upper case) in any case: the position after it, null
// when the text differs, `end` when the block ends first.
const char* Expect(const char* at, const char* end, const char* word) {
    while (IsBlank(static_cast<uint8_t>(*at))) ++at;
    for (; *word != 0; ++word, ++at) {
        if (at == end) return AtInputEnd ? nullptr : end;
        if (FoldedLetter(static_cast<uint8_t>(*at)) != static_cast<uint8_t>(*word)) return nullptr;
    }
    return at;
}

// A comment just opened in code (mode BraceOpened, ParenOpened or
// SlashOpened) whose text begins at `text`: when it is a region marker,
// where the pass goes on after it (for // at its line end); else null.
// Sets `undecided` when the block ends before that is known, and RegionOff
// for a marker.
const char* MarkerEnd(uint8_t mode, const char* text, const char* end, bool& undecided) {
    undecided = false;
    // Expect gives `end` for a text cut short only while more input may
    // follow; at the input's end `end` is where the text ends.
    auto goesOn = [end](const char* at) { return at != nullptr && (at != end || AtInputEnd); };
    const char* at = Expect(text, end, "PRETTIFY");
    if (goesOn(at)) at = Expect(at, end, ":");
    bool off = false;
    if (goesOn(at)) {
        const char* on = Expect(at, end, "ON");
        off = on == nullptr;
        at = off ? Expect(at, end, "OFF") : on;
    }
    const char* after = nullptr;
    if (goesOn(at)) {
        while (IsBlank(static_cast<uint8_t>(*at))) ++at;
        if (mode == BraceOpened) {
            if (*at == '}') after = at + 1;
        } else if (mode == ParenOpened) {
            if (*at == '*' && at + 1 == end) at = end;
            else if (*at == '*' && at[1] == ')') after = at + 2;
        } else if (IsLineEnd(static_cast<uint8_t>(*at)) || (at == end && AtInputEnd)) {
            after = at;
        }
    }
    if (after == nullptr) {
        undecided = at == end && !AtInputEnd && end - text <= MarkerRoom;
        return nullptr;
    }
    if (after - text > MarkerRoom) return nullptr;
    RegionOff = off;
    return after;
}

// --- The scan ---

// The step of the character at `next` in a mode of the shared row, or of a
// Special step: either a step as the rows hold them (never 0), Again when
// it has moved `next` on or changed `mode` itself, or Carry when the block
// ends before the text at `next` can be read.
inline uint8_t SlowStep(char*& next, char* const end, uint8_t& mode) {
    if (mode == BraceOpened || mode == ParenOpened || mode == SlashOpened) {
        bool undecided;
        const char* after = MarkerEnd(mode, next, end, undecided);
        if (undecided) return Carry;
        if (after != nullptr) {
            // The marker passes unchanged; code goes on after it.
            next = const_cast<char*>(after);
            mode = Code;
            return Again;
        }
    }
    uint8_t step = StepOf(mode, static_cast<uint8_t>(*next));
    switch (step) {
    case ExponentCheck: {
        // An exponent is e or E, a sign or none, then a digit; else the
        // letter begins a word after the number.
        const char* at = next + 1;
        if (*at == '+' || *at == '-') ++at;
        if (at == end && !AtInputEnd) return Carry;
        if (!IsDigit(static_cast<uint8_t>(*at))) return StartsWord | Code;
        next = const_cast<char*>(at);
        mode = ExponentDigits;
        return Again;
    }
    case QuoteCheck:
        // Just after a string's closer, an apostrophe is an escaped quote;
        // else one opens a string, two are an empty one, and more are a run.
        if (next[-1] != '\'') {
            if (next + 1 == end && !AtInputEnd) return Carry;
            if (next[1] == '\'') {
                if (next + 2 == end && !AtInputEnd) return Carry;
                if (next[2] == '\'') {
                    OpeningRun = 0;
                    mode = QuoteRun;
                    return Again;
                }
                next += 2;
                mode = Code;
                return Again;
            }
        }
        ++next;
        mode = InApostrophes;
        return Again;
    case StarCheck:
        ++next;
        mode = next[-2] == '(' ? ParenOpened : Code;
        return Again;
    case SlashCheck:
        if (next + 1 == end && !AtInputEnd) return Carry;
        mode = next[1] == '/' ? SlashOpened : Code;
        next += mode == Code ? 1 : 2;
        return Again;
    case ClosingStart:
        ClosingRun = 0;
        mode = ClosingQuotes;
        return Again;
    case QuoteRunGoes:
    case ClosingGoes: {
        uint32_t& run = step == QuoteRunGoes ? OpeningRun : ClosingRun;
        while (*next == '\'') {
            ++run;
            ++next;
        }
        // The run may go on in the next block.
        if (next == end) return Again;
        if (step == QuoteRunGoes) mode = (OpeningRun & 1) != 0 ? OpenerTail : Code;
        else mode = ClosingRun == OpeningRun ? Code : MultiLineBody;
        return Again;
    }
    case 0:
        // The characters the mode passes over, up to the one that ends them.
        do ++next;
        while (next != end && StepOf(mode, static_cast<uint8_t>(*next)) == 0);
        return Again;
    default:
        return step;
    }
}

// The same out of line, so that the scan's loops keep their variables in
// registers: the new `next` and `mode` come back in SlowNext and SlowMode.
char* SlowNext;
uint8_t SlowMode;

[[gnu::noinline]] uint8_t Slowly(char* next, char* const end, uint8_t mode) {
    uint8_t step = SlowStep(next, end, mode);
    SlowNext = next;
    SlowMode = mode;
    return step;
}

// Scans the characters from `next` to the 0 at `end`, re-casing words in
// place. Returns where the text begins that is read again with the next
// block (a word that may go on past `end`, or a comment that may be a
// marker), or `end`. This is what prettify spends its time on, so the loops
// are written as the compiler should lay them out even when it optimises
// for size.
char* Scan(char* next, char* const end) {
    uint8_t mode = PassMode;
    const uint8_t* steps = Rows[mode];
    for (;;) {
        // Characters that change nothing, four to a round; four blanks in
        // a mode that passes them over take one comparison (a third of a
        // source's bytes are blanks, mostly indenting its lines).
        for (;;) {
            uint32_t four;
            __builtin_memcpy(&four, next, 4);
            if (four == 0x20202020u && steps[static_cast<uint8_t>(' ')] == 0) {
                next += 4;
                continue;
            }
            if (steps[static_cast<uint8_t>(next[0])] != 0) break;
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
        if (step >= Special) {
            if (next == end) break;
            step = Slowly(next, end, mode);
            next = SlowNext;
            mode = SlowMode;
            if (step == Carry) {
                PassMode = mode;
                return next;
            }
            if (step == Again) {
                steps = Rows[mode];
                continue;
            }
        }
        if (step & StartsWord) {
            // A word carried into the next block is read again from the
            // mode it began in.
            uint8_t wordMode = mode;
            mode = step & ModeBits;
            steps = Rows[mode];
            // The sum is gathered as the word is read; shifts past 31 wrap,
            // but such a word is never looked up.
            char* word = next;
            uint32_t sum = 0;
            unsigned length = 0;
            // Four characters to a round: their keys are weighted against
            // each other first (1, 2, 4, 8), then shifted into the sum
            // together.
            uint32_t part = WordKey[static_cast<uint8_t>(*next)];
            for (;;) {
                uint32_t key = WordKey[static_cast<uint8_t>(next[length + 1])];
                if (key == 0) {
                    sum += part << (length & 31);
                    length += 1;
                    break;
                }
                part += key << 1;
                key = WordKey[static_cast<uint8_t>(next[length + 2])];
                if (key == 0) {
                    sum += part << (length & 31);
                    length += 2;
                    break;
                }
                part += key << 2;
                key = WordKey[static_cast<uint8_t>(next[length + 3])];
                if (key == 0) {
                    sum += part << (length & 31);
                    length += 3;
                    break;
                }
                part += key << 3;
                sum += part << (length & 31);
                length += 4;
                part = WordKey[static_cast<uint8_t>(next[length])];
                if (part == 0) break;
            }
            next += length;
            if (next == end && !AtInputEnd) {
                PassMode = wordMode;
                return word;
            }
            if (length - 1 < ShiftedLength) {
                if (MayBeListed(sum, static_cast<uint8_t>(length))) Respell(word, static_cast<uint8_t>(length), sum);
            } else if (length <= WordCapacity) {
                sum = SumOf(word, static_cast<uint8_t>(length));
                if (MayBeListed(sum, static_cast<uint8_t>(length))) Respell(word, static_cast<uint8_t>(length), sum);
            }
            continue;
        }
        if (next == end) break;
        mode = step & ModeBits;
        steps = Rows[mode];
        ++next;
    }
    PassMode = mode;
    return end;
}

// The pass over the next characters of the input: `first`, then `count`
// more at `rest` (at most a block in all).
void PassBlock(char first, const char* rest, uint16_t count) {
    // A block read from a file is in place already; a typed character is
    // not.
    WorkStart[0] = first;
    if (count != 0 && rest != WorkStart + 1) __builtin_memmove(WorkStart + 1, rest, count);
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
    // The start of a word goes on before the next block, with the
    // character before it.
    char before = pending[-1];
    CopyBytes(WorkStart - left, pending, left);
    WorkStart[-left - 1] = before;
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
    WorkStart[-1] = 0;
    LongRun = false;
    RegionOff = false;
    Changed = false;
    WriteBroken = false;
    CopyString(OutputName, outputName);
}

// The characters still carried are the input's last: they are scanned once
// more, as the end of the input, and written.
void EndPass() {
    char* start = WorkStart - Carried;
    *WorkStart = 0;
    AtInputEnd = true;
    Scan(start, WorkStart);
    AtInputEnd = false;
    Write(start, WorkStart);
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
            const char* rest = InputBlock.Bytes() + InputBlock.Next;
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
            EndAtDriveFault(inputName);
            ShowCommonNameMessage(17, inputName);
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
            EndAtDriveFault(output);
            LineString directory;
            FullDirectory(NamedOutput.Directory, directory);
            ShowNameMessage(MessageCannotCreateTemp, directory);
            ExitProgram(4);
        }
        SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
        dos::LimitToSource(InputHandle);
    } else {
        CopyString(output, Text("<stdout>"));
        SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
        StreamCarriesData(OutputFile, true);
    }

    StartPass(output);
    PassInput(false);
    CloseCharInput();
    if (named) {
        // Every byte must be written before the new file may replace the
        // output; a failure then keeps it, named, and the output as it was.
        FlushText(OutputFile);
        if (uint16_t error = TakeTextError(OutputFile)) WriteFailed(error);
        if (list != nullptr) FreeFileEntry(list);
        if (uint16_t error = FinishReplacement(NamedOutput, OutputFile)) {
            if (error == dos::ErrorChangedMeanwhile) ShowNameMessage(MessageChangedMeanwhile, output);
            ShowNameMessage(MessageCannotReplace, NamedOutput.Temporary);
            ExitProgram(4);
        }
        return;
    }
    CloseText(OutputFile);
    if (uint16_t error = TakeTextError(OutputFile)) WriteFailed(error);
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
        ShowNameMessage(MessageCannotCreateTemp, directory);
        return SourceFailed;
    }
    SetTextBuffer(OutputFile, StreamBuffer, sizeof StreamBuffer);
    bool opened = OpenCharInput(name);
    if (opened) {
        dos::LimitToSource(InputHandle);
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
        if (WriteBroken) ShowNameMessage(MessageWriteError, name);
        if (!opened) failureCode = 3;
        return SourceFailed;
    }
    if (uint16_t error = FinishReplacement(NamedOutput, OutputFile)) {
        // Named, and left as it was; no result is kept beside it.
        Asciiz temporary;
        MakeAsciiz(NamedOutput.Temporary, temporary);
        dos::DeleteFile(temporary.Chars);
        ShowNameMessage(error == dos::ErrorChangedMeanwhile ? MessageChangedMeanwhile : MessageNotReplaced, name);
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
