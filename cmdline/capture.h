// The command capture (:C): runs a command through the command interpreter
// with its output redirected into a fresh temporary file, whose text the
// parser then reads as further command-line text.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// Forgets the interpreter, so that the next capture settles it anew: once
// per parse.
void ForgetCaptureShell();

// The parse error of a capture file that cannot be made: its directory (the
// temporary files' one) is missing or may not be written. Reported with the
// common message of the same number, which names CaptureDirectory.
enum : uint8_t { CaptureNotCreated = 22 };

// Runs the command (the filter's value, ending in its blank) and puts the
// capture file's name into pendingCapture, for the tokenizer to hand out.
// Returns 0, or the parse error it met: 11 when the command ended with a
// status other than 0, whose output is still read. Nothing is run and
// pendingCapture stays empty with CaptureNotCreated when no capture file
// could be made, and with 11 when the command line would not reach the
// interpreter whole. An interpreter that cannot be started is a failed
// command too: 11, with the capture file removed and pendingCapture empty.
uint8_t CaptureCommand(Text command, StringRef pendingCapture);

// The directory the last capture file was to be made in.
Text CaptureDirectory();

// Opens the capture file handed out as `name` for reading, only while the
// name still stands for the file the capture made (a name in a directory
// others may write can meanwhile have become a link or another file);
// returns 0 or the DOS error. The capture's own handle on the file is let go
// either way, as ReleaseCapture does.
uint16_t OpenCapture(Text name, uint16_t& handle);
// Lets go of the handle the capture made its file with, if it holds one.
void ReleaseCapture();
