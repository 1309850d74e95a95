// The names a run over many files takes after its arguments: first the plain
// arguments that the command tail had no room for (on the host, from xargs),
// then the names of a list (a file, or standard input as "-"), one a line or
// NUL-separated. Each name is read only when it is asked for, so a list may
// be of any length and takes no memory that grows with it.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// Names to come beyond the command line's arguments: a list was given (even
// one that could not be opened), or the tail had no room for some arguments.
bool NamesBeyondArguments();

// Opens the list of that name ("-": standard input), to be read after the
// arguments beyond the tail; its names are ended by a NUL instead of a line
// end when `nulSeparated`. One list a run; the name must outlive the run. A
// list that cannot be opened is reported at once.
void OpenNameList(Text listName, bool nulSeparated);

// The next name, in DOS form, into `name`; false when none is left. A name
// too long for it, a list that cannot be opened or read, is reported as it
// is met and leaves its exit code in NameListFailure; an empty line is none.
bool NextListedName(StringRef name);

// 0, or the exit code of the worst fault of the list met so far: 3 for a list
// that cannot be opened or a name too long, 4 for a read error.
extern uint8_t NameListFailure;

// What a listed name stands for, looked up without a search of its
// directory, which thousands of names in one directory would otherwise cost
// a search each: one file that the attribute mask's search finds and that
// passes the command line's filters; a name that the exclusion patterns
// exclude (or one of the directories it lies in), or a file the filters do
// not pass, which the run passes over as a walk passes over such an entry;
// or anything else (a directory, a wildcard, a name not found as written),
// which the file walk takes as it takes an argument.
enum : uint8_t { ListedFile, ListedNamePassedOver, ListedNameToWalk };
uint8_t LookUpListedName(Text name, uint8_t attributeMask);
