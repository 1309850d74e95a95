// Temporary files: a fresh, empty file of a unique name in the directory for
// temporary files (the given one, else TEMP, else TMP, else ".").
#pragma once

#include "frame/strings.h"

// The directory temporary files go to when `given` is empty: TEMP, else
// TMP, else "."; else `given` itself.
void TempDirectory(Text given, StringRef directory);

// On entry `name` holds the prefix of the name part (normally empty); on
// return the full path of the empty file that was created for the caller, or
// the empty string when no candidate could be created.
void MakeTempName(Text directory, StringRef name);
// The same, and the file stays open for reading and writing: `handle` is
// its handle, so that the caller uses the very file that was created and
// never opens it again by name (a name in a directory others may write can
// meanwhile stand for something else). False, with the name empty, when no
// candidate could be created.
bool MakeTempFile(Text directory, StringRef name, uint16_t& handle);
