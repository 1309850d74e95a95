// The command-line tokenizer: splits the command tail, and an open response
// or capture file in its place, into tokens of five kinds, deciding quoting,
// the '@' and ':' markers, '=' and response-file comments and line ends.
#pragma once

#include <stdint.h>

#include "frame/strings.h"
#include "frame/textfile.h"

enum TokenKinds : uint8_t {
    TokenQuoted = 0,    // began with a quote: always a plain argument or value
    TokenOption = 1,    // two or more characters, begins with '-' or '/'
    TokenFilter = 2,    // began with ':' (not part of the token)
    TokenPlain = 3,     // anything else
    TokenResponse = 4,  // began with '@' (not part of the token), or a capture file name
};

// The command tail: a length byte, then the characters. ResetTokenizer points
// it at the program's own; a test may point it elsewhere afterwards.
extern const uint8_t* CommandTail;
// The next tail character, from 1.
extern uint16_t TailPos;

// The response file being read stands in for the token that named it. The
// parser opens it (AssignText, ResetText) and sets ResponseOpen; the tokenizer
// reads it character by character and finishes it at its end.
extern TextFile ResponseFile;
extern bool ResponseOpen;
// The open response file is a capture file: it is deleted when finished.
extern bool DeleteAtEnd;

// True right after NextToken has handed out a pending capture file name (a
// TokenResponse token that the user did not type); every other call clears it.
// NextToken never touches DeleteAtEnd itself, so that a response file already
// open is not mistaken for the capture: the parser sets DeleteAtEnd from this
// mark only when it actually opens that token's file as the response file, and
// otherwise (the file is refused or cannot be opened) just clears the mark.
extern bool CaptureTokenPending;

// True when the token NextToken returned last began in the response file, so
// also for the file's last token, whose file is finished already.
extern bool TokenFromResponseFile;

// Kind of the token NextToken returned last.
extern uint8_t TokenKind;

// Set by the parser once it has read "--": every later token is a plain
// argument, whatever it begins with ('-', '/', ':', '@').
extern bool OptionsEnded;

// Points the tokenizer at the program's command tail, at its first character,
// with no response file open, no capture pending and the options not ended.
void ResetTokenizer();
// Ends the open response file: closes it, deletes it when DeleteAtEnd is set,
// and clears DeleteAtEnd and ResponseOpen.
void FinishResponseFile();
// True with a complete token; false at the end of input (empty token) or when
// the input or a line ended inside quotes (token not empty). A read error of
// the response file stops the scan where it happened: the file stays open
// with the error pending and nothing further is read, so the caller polls the
// file after every call, also after a false result, and on an error finishes
// the file itself (TakeTextError, then FinishResponseFile). A non-empty
// pendingCapture is handed out as the token (kind TokenResponse, with
// CaptureTokenPending set) and emptied, without reading anything.
bool NextToken(StringRef pendingCapture, StringRef token);
