// The option parser. Every error sets the code and parsing goes on, so the
// last error met is the one reported; help anywhere on the line wins over
// every error, and so does the version after it. A response file (or a
// capture's output) is only ever deleted when it is a capture file that was
// opened as the response file.
#include "cmdline/parser.h"

#include "cmdline/capture.h"
#include "cmdline/filters.h"
#include "cmdline/tokenizer.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/version.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/psp.h"

namespace {

const OptionSpec* Table;
uint16_t TableBytes;

LineString Token;
// The name of a capture file not yet read, handed out by the next NextToken.
LineString PendingCapture;
uint8_t ErrorCode;
// The next plain token is the value of the option read last.
bool ValueExpected;
// The letter of that option when its rows have fixed values (the case
// styles' U, L, C): the next token is its value only when it is one of them,
// else it stays an argument and the option has no value. 0: any token.
char OptionalLetter;
OptionValueNode* PendingNode;
OptionValueNode* LastValue[OptionLetterCount];
ArgumentNode* LastArgument;
ArgumentNode* LastExclusion;

// Longest text kept of a filter value, and of an exclusion pattern.
const uint8_t FilterValueLength = 127;
const uint8_t ExclusionLength = PathCapacity(78);

Text Rest(Text text, unsigned from) {
    if (from > text.Length) return Text();
    return Text(text.Chars + from - 1, static_cast<uint8_t>(text.Length - from + 1));
}

Text Cut(Text text, uint8_t length) { return Text(text.Chars, text.Length < length ? text.Length : length); }

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

void AppendArgument(ArgumentNode*& list, ArgumentNode*& last, uint16_t& count, Text text) {
    ArgumentNode* node = static_cast<ArgumentNode*>(heap::Allocate(sizeof(ArgumentNode)));
    CopyString(node->Text, text);
    node->Next = nullptr;
    if (last) last->Next = node; else list = node;
    last = node;
    ++count;
}

// One more occurrence of the letter, with a node for its value.
void CountOccurrence(char letter) {
    unsigned index = LetterIndex(letter);
    ++OptionCount[index];
    OptionValueNode* node = static_cast<OptionValueNode*>(heap::Allocate(sizeof(OptionValueNode)));
    node->Text.Clear();
    node->Next = nullptr;
    if (LastValue[index]) LastValue[index]->Next = node; else OptionValues[index] = node;
    LastValue[index] = node;
    PendingNode = node;
}

void SetError(uint8_t code) {
    if (code != 0) ErrorCode = code;
}

// The capture file just handed out will not be read: it goes, and the mark
// with it, so that no other response file is ever taken for it.
void RefuseCapture() {
    if (!CaptureTokenPending) return;
    CaptureTokenPending = false;
    ReleaseCapture();
    Asciiz path;
    MakeAsciiz(Token, path);
    dos::DeleteFile(path.Chars);
}

// After "--NAME=" the next token is the value, whatever it is.
void ExpectValue(const OptionSpec& row, bool afterEquals = false) {
    ValueExpected = true;
    OptionalLetter = row.Value.Length() != 0 && !afterEquals ? row.Letter : 0;
}

// Whether the token is one of the fixed values of the letter's rows, in any
// case.
bool IsFixedValue(char letter, Text token) {
    for (const OptionSpec* row = Table; row < Table + TableBytes / sizeof(OptionSpec); ++row) {
        if (row->Letter != letter || row->Value.Length() != token.Length || token.Length == 0) continue;
        uint8_t i = 0;
        while (i < token.Length && UpperLetter(token.Chars[i]) == row->Value[i + 1u]) ++i;
        if (i == token.Length) return true;
    }
    return false;
}

// --NAME, --NAME=, --NAME VALUE for rows with a fixed value.
void ReadLongOption() {
    String<128> name;
    CopyString(name, Rest(Token, 3));
    UpperAscii(name);
    bool trailingEquals = name.Length() != 0 && name[name.Length()] == '=';
    if (trailingEquals) name.SetLength(name.Length() - 1);

    OptionSpec row;
    if (!FindOptionByName(Table, TableBytes, name, Text(), row)) {
        ErrorCode = 2;
        return;
    }
    if (!(row.Flags & OptionTakesValue) && row.Value.Length() != 0) {
        // The value selects one of the rows of this name; it is not stored.
        if (!NextToken(PendingCapture, Token)) {
            ErrorCode = 3;
            return;
        }
        UpperAscii(Token);
        if (!FindOptionByName(Table, TableBytes, name, Token, row)) {
            ErrorCode = 4;
            return;
        }
    }
    char letter = row.Letter;
    if (letter < FirstOptionLetter || letter > 'Z') letter = CatchAllLetter;
    if (OptionCount[LetterIndex(letter)] != 0 && !(row.Flags & OptionRepeatable) && letter != CatchAllLetter)
        ErrorCode = 5;
    CountOccurrence(letter);
    if (row.Flags & OptionTakesValue)
        ExpectValue(row, trailingEquals);
    else if (trailingEquals && row.Value.Length() == 0)
        ErrorCode = 6;
}

// -abc, -Ivalue, -I value; a group that begins with any other character than
// a letter or '?' is the switch '@' with the rest as its value (-5).
void ReadSwitchGroup() {
    unsigned pos = 2;
    while (pos <= Token.Length()) {
        char c = UpperLetter(Token[pos]);
        if (c == '?' || (c >= 'A' && c <= 'Z'))
            ++pos;
        else
            c = '@';
        OptionSpec row;
        if (!FindOptionByLetter(Table, TableBytes, c, row)) {
            ErrorCode = static_cast<uint8_t>(c);
            row = OptionSpec{};
        }
        if (OptionCount[LetterIndex(c)] != 0 && !(row.Flags & OptionRepeatable)) ErrorCode = static_cast<uint8_t>(c);
        CountOccurrence(c);
        if ((row.Flags & OptionTakesValue) || c == '@') {
            if (pos > Token.Length()) {
                ExpectValue(row);
            } else {
                CopyString(PendingNode->Text, Rest(Token, pos));
                return;
            }
        }
    }
}

// A response file names no other, nor a capture: not even in its last token,
// which is read when the file itself is finished already.
bool InResponseFile() { return ResponseOpen || TokenFromResponseFile; }

void OpenResponseFile() {
    if (InResponseFile()) {
        ErrorCode = 8;
        RefuseCapture();
        return;
    }
    bool opened;
    if (CaptureTokenPending) {
        // The capture file read is the one the capture made, never a file
        // put under its name since.
        uint16_t handle;
        opened = OpenCapture(Token, handle) == dos::ErrorNone;
        if (opened) AttachText(ResponseFile, Token, handle, TextMode::Input);
    } else {
        AssignText(ResponseFile, Token);
        ResetText(ResponseFile);
        opened = TakeTextError(ResponseFile) == 0;
    }
    if (!opened) {
        ErrorCode = 9;
        RefuseCapture();
        return;
    }
    ResponseOpen = true;
    DeleteAtEnd = CaptureTokenPending;
    CaptureTokenPending = false;
}

// :Lvalue or :L value.
void ReadFilter() {
    char letter = UpperLetter(Token[1]);
    bool inResponseFile = InResponseFile();
    // An unknown letter is refused before a value is read for it, so that the
    // token after it stays what it is.
    if (!IsFilterLetter(letter)) {
        ErrorCode = 12;
        return;
    }
    String<FilterValueLength + 1> value;
    if (Token.Length() == 1) {
        if (!NextToken(PendingCapture, Token)) {
            ErrorCode = 13;
            return;
        }
        CopyString(value, Cut(Token, FilterValueLength));
    } else {
        CopyString(value, Cut(Rest(Token, 2), FilterValueLength));
    }
    if (letter == 'X') {
        AppendArgument(ExclusionList, LastExclusion, ExclusionCount, Cut(value, ExclusionLength));
        return;
    }
    // Every value parser stops at the blank.
    AppendChar(value, ' ');
    if (letter == 'C')
        // Its output would be refused, so the command is not run at all.
        SetError(inResponseFile ? 8 : CaptureCommand(value, PendingCapture));
    else
        SetError(SetFileFilter(letter, value));
}

// A name in a response file or a capture's output may be written with '/'
// between its parts, as the host's programs print names; no DOS name holds
// one.
void TakeSlashesAsBackslashes() {
    if (!TokenFromResponseFile) return;
    for (unsigned i = 1; i <= Token.Length(); ++i)
        if (Token[i] == '/') Token[i] = '\\';
}

void ReadValueOrArgument() {
    // A lone '-' or '/' stands for an empty argument.
    bool lone = TokenKind == TokenPlain && Token.Length() == 1 && (Token[1] == '-' || Token[1] == '/');
    TakeSlashesAsBackslashes();
    if (ValueExpected) {
        ValueExpected = false;
        if (OptionalLetter == 0 || IsFixedValue(OptionalLetter, Token)) {
            CopyString(PendingNode->Text, Token);
            return;
        }
    }
    AppendArgument(ArgumentList, LastArgument, ArgumentCount, lone ? Text() : Text(Token));
}

void ReadToken() {
    switch (TokenKind) {
    case TokenOption:
        // A value is owed only to the option read last.
        ValueExpected = false;
        if (Token.Length() == 2 && Token[1] == '-' && Token[2] == '-')
            OptionsEnded = true;
        else if (Token.Length() >= 3 && Token[1] == Token[2])
            ReadLongOption();
        else
            ReadSwitchGroup();
        break;
    case TokenResponse:
        OpenResponseFile();
        break;
    case TokenFilter:
        ReadFilter();
        break;
    default:
        ReadValueOrArgument();
        break;
    }
}

// A capture file still open, or made and not yet opened, when the run ends
// (out of memory or a break while it is read) is deleted.
void RemoveCaptureAtExit() {
    ReleaseCapture();
    if (ResponseOpen && DeleteAtEnd) FinishResponseFile();
    if (PendingCapture.Length() != 0) {
        Asciiz path;
        MakeAsciiz(PendingCapture, path);
        dos::DeleteFile(path.Chars);
    }
}

void ResetParse(const uint8_t* tail, const OptionSpec* table, uint16_t tableBytes) {
    Table = table;
    TableBytes = tableBytes;
    ResetTokenizer();
    CommandTail = tail;
    PendingCapture.Clear();
    ExitCleanup = RemoveCaptureAtExit;
    ForgetCaptureShell();
    ResetOptionResults();
    ErrorCode = 0;
    ValueExpected = false;
    PendingNode = nullptr;
    for (unsigned i = 0; i < OptionLetterCount; ++i) LastValue[i] = nullptr;
    LastArgument = nullptr;
    LastExclusion = nullptr;
}

// The version row was given: its letter counted, and the table's row of that
// letter is the version row (a table without one may use the letter itself).
bool VersionAsked(const OptionSpec* table, uint16_t tableBytes) {
    OptionSpec row;
    return OptionCount[LetterIndex(VersionLetter)] != 0 &&
           FindOptionByLetter(table, tableBytes, VersionLetter, row) && SameText(row.Name, VersionRow.Name);
}

}  // namespace

uint8_t ParseOptionsInTail(const uint8_t* tail, const OptionSpec* table, uint16_t tableBytes) {
    ResetParse(tail, table, tableBytes);
    for (;;) {
        bool more = NextToken(PendingCapture, Token);
        // A read error is looked for after every call, also after one that
        // found no further token: a failed read ends the file's text early
        // and must not pass for its end. The rest of the line is still read.
        if (ResponseOpen && TakeTextError(ResponseFile) != 0) {
            FinishResponseFile();
            ErrorCode = 10;
            RefuseCapture();
            continue;
        }
        if (!more) break;
        ReadToken();
    }
    if (Token.Length() != 0)
        ErrorCode = 7;
    else if (!CheckRequiredOptions(table, tableBytes))
        ErrorCode = 15;
    // Input that ends inside quotes leaves the response file open.
    if (ResponseOpen) FinishResponseFile();
    return ErrorCode;
}

uint8_t ParseOptions(const OptionSpec* table, uint16_t tableBytes) {
    return ParseOptionsInTail(psp::CommandTail(), table, tableBytes);
}

void ParseCommandLine(const OptionSpec* table, uint16_t tableBytes) {
    uint8_t code = ParseOptions(table, tableBytes);
    if (OptionCount[LetterIndex('?')] != 0) {
        ShowMessage(2);
        ExitProgram(0);
    }
    if (VersionAsked(table, tableBytes)) {
        ShowVersion();
        ExitProgram(0);
    }
    if (code == 0) return;
    // Switch letters are reported by the tool itself, with its usage.
    if (code == CaptureNotCreated)
        ShowCommonNameMessage(code, CaptureDirectory());
    else if (code >= 16)
        ShowMessage(1);
    else
        ShowCommonMessage(code);
    ExitProgram(1);
}
