// Names that reach a program outside its command tail: the names a list of
// names holds, the plain arguments the tail had no room for, and a word of a
// response file that may name a file although it begins with '/'. Each is
// written as this machine's own programs write names.
#pragma once

#include <stdint.h>

namespace names {

// The DOS form of one name of a list (a file of names, one a line or
// NUL-separated) into a counted string of `capacity` characters: on DOS the
// name as it stands, a '/' taken as DOS takes it, for a '\'; on the host the bytes the file system holds, '/'
// between the names of a path and a leading '/' for the root, so that what
// `find` and `git ls-files` print names its file. False when the DOS form
// does not fit.
bool ListedNameDosForm(const char* name, uint16_t length, uint8_t* counted, uint8_t capacity);

// A program that takes the plain arguments its command tail had no room for
// as a list of names defines this as true; for every other program such
// arguments are refused before it starts. DOS, whose tail is all a program
// is given, never has any.
extern const bool TakesArgumentsBeyondTail;
// How many of those arguments there are, and the next of them in DOS form
// (false when none is left). Whether an option was among them: the program
// refuses it, since it would not apply to the names before it.
uint16_t ArgumentsBeyondTail();
bool OptionBeyondTail();
bool NextArgumentBeyondTail(uint8_t* counted, uint8_t capacity);

// Whether a word of a response file or a capture's output that begins with
// '/' (its characters as they stand there) names an existing file or
// directory: on the host, where absolute paths begin so. On DOS such a word
// is a switch group.
bool SlashWordNamesFile(const char* word, uint8_t length);

}  // namespace names
