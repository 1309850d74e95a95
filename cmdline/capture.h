// The command capture (:C): runs a command through the command interpreter
// with its output redirected into a fresh temporary file, whose text the
// parser then reads as further command-line text.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// Forgets the interpreter, so that the next capture settles it anew: once
// per parse.
void ForgetCaptureShell();

// Runs the command (the filter's value, ending in its blank) and puts the
// capture file's name into pendingCapture, for the tokenizer to hand out.
// Returns 0, or the parse error it met: 11 when the command ended with a
// status other than 0, whose output is still read. Nothing is run and
// pendingCapture stays empty with 9 when no capture file could be made, and
// with 11 when the command line would not reach the interpreter whole. An
// interpreter that cannot be started is a failed command too: 11, with the
// capture file removed and pendingCapture empty.
uint8_t CaptureCommand(Text command, StringRef pendingCapture);
