// Temporary files: a fresh, empty file of a unique name in the directory for
// temporary files (the given one, else TEMP, else TMP, else ".").
#pragma once

#include "frame/strings.h"

// On entry `name` holds the prefix of the name part (normally empty); on
// return the full path of the empty file that was created for the caller, or
// the empty string when no candidate could be created.
void MakeTempName(Text directory, StringRef name);
