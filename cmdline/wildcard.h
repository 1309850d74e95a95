// Wildcard matching of file names: '?' and '*' in any position, character
// sets in brackets with ranges and negation, and letters that match whatever
// their case through CountryUpperTable.
#pragma once

#include "frame/strings.h"

// True when the whole name matches the whole pattern. An empty pattern
// matches nothing; dots are ordinary characters, so '*' runs across them,
// but a pattern's last dot also stands for the missing extension of a name
// without one, as DOS reads it: *. finds MAKEFILE.
bool MatchWildcard(Text name, Text pattern);

// True when the two are equal letter for letter through CountryUpperTable,
// as the matcher compares them.
bool SameFolded(Text a, Text b);
