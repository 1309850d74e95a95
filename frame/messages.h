// The message database: numbered lines of one text file per country, a section
// per tool and the common section "(all)". Locates the file, prints messages
// with prefix, argument, escapes and paging, and hands out raw texts.
#pragma once

#include <stdint.h>

#include "capacity.h"
#include "frame/strings.h"
#include "frame/textfile.h"
#include "textrules.h"

extern String<PathCapacity(79)> DatabasePath;

const uint8_t MessageEscape = 0xF5;
// Where names are marked: the bytes before and after a name in the text.
// No name holds them, since the host marks control characters in names.
// A message's name keeps its control characters marked, since a person
// reads it; a listed name is the file system's bytes, for a program.
const char NameOpens = 0x0E;
const char ListedNameOpens = 0x1C;
const char NameCloses = 0x0F;

void LocateMessageDatabase();
void LocateMessageDatabaseIn(Text directoryList);
// The directory DOS started the program from, without a trailing backslash.
void ProgramDirectory(StringRef directory);
// The located database can be opened: without it every message is the
// fallback line and every text empty.
bool MessageDatabaseFound();
// What a tool does when a message or a text is wanted and the database is
// missing, once, after the fallback line: null (the frame alone) goes on
// with the fallback lines and empty texts. A tool cannot speak without its
// database: NoteMissingDatabase names the file and where it was looked for
// and lets the run go on, which then cannot end as a success (exit code 3
// instead of 0).
extern void (*DatabaseMissing)();
void NoteMissingDatabase();
// A tool whose every output is made of texts ends at once instead.
[[noreturn]] void EndWithoutDatabase();
// The start of its line, up to where: the tool's name and the database's.
void ReportMissingDatabase(Text where);

void ShowMessage(uint16_t number, Text argument = Text());
void ShowCommonMessage(uint16_t number, Text argument = Text());
// The same with a file name for the argument. Where the host names files
// otherwise than DOS (textrules.h), the name is marked off in the text, and
// the backend writes it as the host names the file; elsewhere these are the
// plain calls above.
void ShowMarkedNameMessage(uint16_t number, Text name, bool common);
inline void ShowNameMessage(uint16_t number, Text name) {
    if constexpr (NamesMarked) ShowMarkedNameMessage(number, name, false);
    else ShowMessage(number, name);
}
inline void ShowCommonNameMessage(uint16_t number, Text name) {
    if constexpr (NamesMarked) ShowMarkedNameMessage(number, name, true);
    else ShowCommonMessage(number, name);
}
// A file name in text that a tool composes itself, marked as a message's
// name is.
void WriteMarkedName(TextFile& stream, Text name);
inline void WriteName(TextFile& stream, Text name) {
    if constexpr (NamesMarked) WriteMarkedName(stream, name);
    else WriteText(stream, name);
}
// A file name on a line of its own (a list of files for another program to
// read), marked as a message's name is; a NUL rather than a line end after
// it when `nullEnded`.
void WriteNameLine(TextFile& stream, Text name, bool nullEnded);
// Raw text of a one-line message (after its colon); empty when missing or
// when the message has continuation lines.
void MessageText(uint16_t number, StringRef text);
void CommonMessageText(uint16_t number, StringRef text);
// MessageFile is bound to the screen.
bool MessagesOnScreen();
// Ends the line that output on the screen left the cursor in, before a
// message: a redirected MessageFile has no such line, and where messages
// are spaced only on the screen it gets no empty line either.
void EndLineBeforeMessage();
// The name, or "<stdin>" when it is empty.
Text DisplayName(Text name);
