// The project's own word list: a file prettify.lst in the current directory
// or the nearest directory above it, read as the first INCLUDE list, so that
// a team's spellings need not be repeated on every command line.
#pragma once

#include "capacity.h"
#include "frame/strings.h"

// The list found, named from the current directory (..\prettify.lst one
// level up); empty when there is none.
extern String<PathCapacity(80)> ProjectList;

// Looks from the current directory upward, to the root of its drive or a
// directory at the top of a project's tree (pc/projecttop.h), for the first
// prettify.lst that may be believed (pc/trust.h); one that may not is named
// and passed over.
void FindProjectList();
