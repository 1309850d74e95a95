// Temporary files: a fresh, empty file of a unique name in the directory for
// temporary files (the given one, else TEMP, else TMP, else ".").
#pragma once

#include "frame/strings.h"

struct TextFile;

// On entry `name` holds the prefix of the name part (normally empty); on
// return the full path of the empty file that was created for the caller, or
// the empty string when no candidate could be created.
void MakeTempName(Text directory, StringRef name);

// Temporary files in use. A held file is deleted by ExitProgram when the
// program ends before its owner has let it go (a break, out of memory),
// after the stream it is open on, if any, has been closed. Holding a name
// again only changes its stream. At most two files are held at a time.
void HoldTempFile(Text name, TextFile* openOn);
// The owner has deleted the file or given it its final name.
void LetGoTempFile(Text name);
void DeleteHeldTempFiles();
