// The command-line tokenizer. Tokens come from the command tail, or from the
// response file that stands in for the token that named it; the quote state
// of one token may run from the file into the rest of the tail.
#include "cmdline/tokenizer.h"

#include "frame/text.h"
#include "pc/dos.h"
#include "pc/names.h"
#include "pc/psp.h"

const uint8_t* CommandTail;
uint16_t TailPos;
TextFile ResponseFile;
bool ResponseOpen;
bool DeleteAtEnd;
bool CaptureTokenPending;
bool TokenFromResponseFile;
uint8_t TokenKind;
bool OptionsEnded;

namespace {

const char Quote = '\'';
const char DoubleQuote = '"';
const char Blank = ' ';
const char Tab = '\t';
const char CarriageReturn = '\r';
const char LineFeed = '\n';

enum class QuoteState : uint8_t { None, Single, Double, Comment };

// Characters beyond the token's capacity are dropped; the scan still runs to
// the token's end so that the rest of a long token does not become a new one.
void AppendCut(StringRef token, char c) {
    uint8_t length = token.Length();
    if (length >= token.Capacity) return;
    token[length + 1] = c;
    token.SetLength(length + 1);
}

bool LineEnd(char c) { return c == CarriageReturn || c == LineFeed; }


// A read error makes the stream look ended; the file then stays open with
// its error pending, so that the caller finds the error instead of a short
// file, and nothing more is read until the caller has dealt with it.
bool ResponseFileFailed() { return ResponseOpen && ResponseFile.PendingError != 0; }

// Finishes a response file that has nothing more to give. The tail character
// that ended the response-file token is read again, so that it also ends the
// file's last token when the file has no line end after it.
void FinishResponseFileAtEnd(StringRef token, QuoteState& state) {
    if (!ResponseOpen || !AtEndOfText(ResponseFile) || ResponseFileFailed()) return;
    FinishResponseFile();
    if (state == QuoteState::Comment) {
        token.Clear();
        state = QuoteState::None;
    }
    if (TailPos <= CommandTail[0]) --TailPos;
}

// One character of the token being read; true when it finishes the token.
bool TakeChar(char c, bool fromResponseFile, StringRef token, QuoteState& state) {
    bool empty = token.Length() == 0;
    switch (state) {
    case QuoteState::Comment:
        if (LineEnd(c)) {
            token.Clear();
            state = QuoteState::None;
        } else {
            AppendCut(token, c);
        }
        return false;
    case QuoteState::Single:
    case QuoteState::Double:
        if (c == (state == QuoteState::Single ? Quote : DoubleQuote)) {
            state = QuoteState::None;
            if (empty) TokenKind = TokenQuoted;
            return false;
        }
        if (LineEnd(c)) {
            // A quote left open at a line end: the caller sees a false result
            // with a token that is not empty and reports the open quote.
            token.Clear();
            AppendCut(token, Blank);
            return true;
        }
        AppendCut(token, c);
        return false;
    case QuoteState::None:
        break;
    }
    switch (c) {
    case Quote:
    case DoubleQuote:
        state = c == Quote ? QuoteState::Single : QuoteState::Double;
        if (empty) TokenKind = TokenQuoted;
        return false;
    case ':':
        if (empty && TokenKind != TokenFilter && !OptionsEnded)
            TokenKind = TokenFilter;
        else
            AppendCut(token, c);
        return false;
    case '@':
        if (empty && !OptionsEnded)
            TokenKind = TokenResponse;
        else
            AppendCut(token, c);
        return false;
    case '=':
        AppendCut(token, c);
        return true;
    case Blank:
    case Tab:
        if (!empty) return true;
        // In a response file a ':' followed by a blank opens a comment that
        // runs to the end of the line.
        if (fromResponseFile && TokenKind == TokenFilter) {
            TokenKind = TokenPlain;
            state = QuoteState::Comment;
        }
        return false;
    case CarriageReturn:
    case LineFeed:
        return !empty;
    default:
        AppendCut(token, c);
        return false;
    }
}

}  // namespace

void ResetTokenizer() {
    CommandTail = psp::CommandTail();
    TailPos = 1;
    ResponseOpen = false;
    DeleteAtEnd = false;
    CaptureTokenPending = false;
    TokenFromResponseFile = false;
    TokenKind = TokenPlain;
    OptionsEnded = false;
}

void FinishResponseFile() {
    Asciiz name;
    MakeAsciiz(ResponseFile.Name, name);
    CloseText(ResponseFile);
    if (DeleteAtEnd) dos::DeleteFile(name.Chars);
    DeleteAtEnd = false;
    ResponseOpen = false;
}

bool NextToken(StringRef pendingCapture, StringRef token) {
    if (pendingCapture.Length() != 0) {
        CopyString(token, pendingCapture);
        pendingCapture.Clear();
        TokenKind = TokenResponse;
        CaptureTokenPending = true;
        TokenFromResponseFile = false;
        return true;
    }
    CaptureTokenPending = false;
    TokenFromResponseFile = false;
    token.Clear();
    TokenKind = TokenPlain;
    QuoteState state = QuoteState::None;
    bool finished = false;

    FinishResponseFileAtEnd(token, state);
    while (!finished && !ResponseFileFailed() && (ResponseOpen || TailPos <= CommandTail[0])) {
        bool fromResponseFile = ResponseOpen;
        // The character that starts the token says where it comes from; a
        // line end or blank skipped before it says nothing.
        if (token.Length() == 0 && TokenKind == TokenPlain && state == QuoteState::None)
            TokenFromResponseFile = fromResponseFile;
        char c = fromResponseFile ? ReadTextChar(ResponseFile)
                                  : static_cast<char>(CommandTail[TailPos++]);
        finished = TakeChar(c, fromResponseFile, token, state);
        FinishResponseFileAtEnd(token, state);
    }

    uint8_t length = token.Length();
    if (TokenKind != TokenQuoted && !OptionsEnded && length >= 2 && (token[1] == '-' || token[1] == '/'))
        TokenKind = TokenOption;
    // On the host a file's absolute path begins with '/'.
    if (TokenKind == TokenOption && token[1] == '/' && TokenFromResponseFile &&
        names::SlashWordNamesFile(token.Chars(), length))
        TokenKind = TokenPlain;
    if (TokenKind == TokenResponse && length == 0) {
        TokenKind = TokenPlain;
        AppendCut(token, '@');
    }
    if (TokenKind == TokenFilter && length == 0) {
        TokenKind = TokenPlain;
        AppendCut(token, ':');
    }
    return token.Length() != 0 && state == QuoteState::None;
}
