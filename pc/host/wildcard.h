// Host backend: DOS's matching of a file name against a pattern with * and
// ?. Only that matching may live here.
#pragma once

#include <string>

// `*` any run of characters, `?` any one; letters match in either case, as
// on DOS, whose names are all upper case. A pattern that ends in ".*" also
// finds names without an extension, so that "*.*" finds every name. Both
// are in DOS form (DosText, cp437.h), so that `?` takes one character.
bool NameMatches(const std::string& pattern, const std::string& name);
bool HasWildcards(const std::string& name);
