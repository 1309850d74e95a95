// The command-line tokenizer: splits the command tail, and an open response
// or capture file in its place, into tokens of five kinds, deciding quoting,
// the '@' and ':' markers, '=' and response-file comments and line ends.
#pragma once

#include <stdint.h>

#include "frame/strings.h"
#include "frame/textfile.h"

enum TokenKinds : uint8_t {
    TokenQuoted = 0,
    TokenOption = 1,
    TokenFilter = 2,
    TokenPlain = 3,
    TokenResponse = 4,
};

extern const uint8_t* CommandTail;
extern uint16_t TailPos;
extern TextFile ResponseFile;
extern bool ResponseOpen;
extern bool DeleteAtEnd;
extern uint8_t TokenKind;

// Points the tokenizer at the program's command tail with no response file open.
void ResetTokenizer();
// Ends the open response file: closes it and deletes it when it is a capture file.
void FinishResponseFile();
// True with a complete token; false at the end of input (empty token) or when
// the input or a line ended inside quotes (token not empty).
bool NextToken(StringRef pendingCapture, StringRef token);
