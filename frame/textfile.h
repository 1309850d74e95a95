// Text files: buffered text streams bound either to a DOS file or handle or to
// a device that supplies its own four handlers (the console's ScreenDevice).
//
// DOS-bound streams end lines with CR LF; a line read keeps at most 255
// characters and skips the rest; the byte 1Ah ends input. Errors are never
// raised: an operation that fails leaves its DOS error pending in the stream,
// and the caller polls it right after with TakeTextError, which clears it.
// While an error is pending, further operations on the stream do nothing,
// except that closing still closes (without writing out what is buffered).
//
// Every Write... call is one write statement: when it is done the stream's
// flush handler runs, so a device shows the text at once, while a DOS file
// keeps it buffered. Every Read... call is likewise one read statement.
#pragma once

#include <stdint.h>

#include "capacity.h"
#include "frame/strings.h"

// Append is seen only by the open handler of AppendToText (a DOS file is then
// opened at its end); once open, the stream is in Output mode.
enum class TextMode : uint16_t { Closed, Input, Output, Append };

// The error left pending when DOS writes fewer bytes than it was given: the
// disk is full (DOS's own code for insufficient disk space).
enum : uint16_t { TextErrorDiskFull = 0x27 };

struct TextFile;
// A handler returns 0 or the DOS error that becomes the stream's pending error.
typedef uint16_t (*TextHandler)(TextFile& stream);

struct TextFile {
    // The DOS handle comes first: the frame reads and sets it as the record's
    // first word (TextHandle, SetTextHandle).
    uint16_t Handle;
    TextMode Mode;
    uint16_t BufferSize;  // capacity of Buffer
    uint16_t Position;    // next character in Buffer
    uint16_t End;         // characters in Buffer, for input
    char* Buffer;
    TextHandler OpenHandler;
    TextHandler InOutHandler;
    TextHandler FlushHandler;
    TextHandler CloseHandler;
    uint16_t PendingError;
    String<PathCapacity(79)> Name;  // empty: standard input or output
    char OwnBuffer[128];            // the buffer of DOS-bound streams
};

// The runtime's standard texts; the console start binds both to the screen.
extern TextFile StandardInput;
extern TextFile StandardOutput;

// Binds a stream to the DOS file of that name; the empty name stands for
// standard input (when opened for reading) or standard output (writing). An
// open stream is closed first, and the fresh binding has no pending error.
// A record starts closed when it is zero-filled, as every global one is; a
// local record must be value-initialised (TextFile file{}) before binding.
void AssignText(TextFile& stream, Text name);
// The first word of the record: the DOS handle of an open DOS-bound stream.
// Gives a stream bound to a DOS file or handle the caller's buffer in place
// of its own 128 bytes, for output that goes to DOS in large blocks. Call it
// after binding and before reading; what an output stream holds is written
// out first. A stream bound to a device keeps the device's buffers. The
// buffer must outlive the binding (AssignText returns to the own buffer).
void SetTextBuffer(TextFile& stream, char* buffer, uint16_t size);
uint16_t TextHandle(const TextFile& stream);
// Whether the open stream writes to or reads from a character device (AUX,
// COM1, PRN...; on the host also a terminal or /dev/full), where a failure
// says nothing of a disk.
bool TextIsDevice(const TextFile& stream);
void SetTextHandle(TextFile& stream, uint16_t handle);

// Opens a named file for reading, with read-only access so that read-only
// files can be read. A device (on the host also a FIFO or socket) is refused
// as a file that cannot be opened (access denied): read as a file it would
// block, or never end. Standard input is read through handle 0 instead.
uint16_t OpenFileForReading(const char* path, uint16_t& handle);

// Open for reading (an existing file, read-only access, no device), for
// writing (created or truncated), or for writing at the end of an existing
// file. An open stream is closed first. Failures leave the error pending and
// the stream closed.
void ResetText(TextFile& stream);
void RewriteText(TextFile& stream);
void AppendToText(TextFile& stream);
// Binds the stream to a DOS handle the caller has opened (a file created
// exclusively, say, which must not be opened again by name) and puts it in
// Output mode, or in Input mode for a handle opened for reading; the name is
// only the stream's name. Closing the stream closes the handle.
void AttachText(TextFile& stream, Text name, uint16_t handle, TextMode mode = TextMode::Output);
// Writes out what an output stream buffers and gives its handle back
// without closing it; the stream is then closed. An error of the writing
// stays pending.
uint16_t DetachText(TextFile& stream);
// Hands what an output stream buffers to DOS (or its device) now.
void FlushText(TextFile& stream);
// The stream from now on carries the bytes of a file (a rewritten source)
// rather than text for a person, or text again: where the host writes the
// tools' text in its own form, such bytes must reach it unchanged. What the
// stream buffers is written out first, as what it was.
void StreamCarriesData(TextFile& stream, bool data);
// Writes out what is buffered and closes; DOS handles 0 to 4 stay open.
void CloseText(TextFile& stream);

void WriteText(TextFile& stream, Text text);
// Any number of bytes as one write statement.
void WriteBytes(TextFile& stream, const char* chars, uint16_t count);
void WriteChar(TextFile& stream, char c);
void WriteDecimal(TextFile& stream, int32_t number);
void WriteLineEnd(TextFile& stream);  // CR LF
void WriteTextLine(TextFile& stream, Text text);  // text and CR LF in one statement

// True at the physical end or when the next character is 1Ah.
bool AtEndOfText(TextFile& stream);
// The next character; 1Ah at the end.
char ReadTextChar(TextFile& stream);
// Reads up to the next CR (an LF right after it belongs to the line end; an LF
// alone is an ordinary character), keeping what fits into the line and
// skipping the rest. False when the stream was already at its end.
bool ReadTextLine(TextFile& stream, StringRef line);
// The same for a file a user writes with an editor (a word list, setup.cfg):
// a lone LF ends a line as CR LF does, since that is what the editors of
// other systems write.
bool ReadEditedLine(TextFile& stream, StringRef line);
// Passes over whole lines, as ReadTextLine reads them, until one that begins
// with the prefix, and leaves the stream at that line's start: false at the
// end. Only a line's first characters are looked at, so a long file is
// searched much faster than line by line.
bool SkipToLineStarting(TextFile& stream, Text prefix);

// The pending error, cleared by reading it. An operation on a stream that is
// not open for it leaves DOS's errors for such handles: 6 when the stream is
// closed, 5 when it is open the other way.
uint16_t TakeTextError(TextFile& stream);
