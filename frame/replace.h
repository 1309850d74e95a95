// Writing a named output so that no failure loses it or exposes it: the
// result goes to a new file beside the output, created exclusively and
// written through the handle that created it (never opened again by name),
// which takes the output's place only once it is complete, with the old
// file's permissions. A device (NUL, CON, PRN; on the host also a FIFO) is
// written directly, as it cannot be replaced.
//
// The use:    Replacement r;
//             if (BeginReplacement(r, name, stream) != 0) ... nothing made
//             ... write to stream, poll its errors ...
//             if (FinishReplacement(r, stream) != 0) ... r.Temporary keeps it
// or, to give up, AbandonReplacement(r, stream).
//
// While the new file is being written, an end of the run (Ctrl-Break, a
// signal, an exit on an error) deletes it: BeginReplacement installs that as
// the frame's ExitCleanup (which then calls the clean-up installed before),
// and Finish and Abandon put the one before back. A caller that wants a
// partial result kept clears ExitCleanup before it exits. One replacement is
// written at a time.
#pragma once

#include "capacity.h"
#include "frame/strings.h"
#include "frame/textfile.h"

struct Replacement {
    // What is written: the name given, or the target of the user's own link.
    String<PathCapacity(79)> Target;
    // Where the new file is made: the target's directory.
    LineString Directory;
    // The new file while it exists; empty for a device, and once it has
    // taken the target's place or has been deleted.
    LineString Temporary;
};

// Resolves `name` and binds `stream` for writing to a new file in the
// target's directory, or to the device itself. Returns 0, or the DOS error,
// and then nothing was made and the stream is closed.
uint16_t BeginReplacement(Replacement& replacement, Text name, TextFile& stream);

// Writes out what the stream buffers, closes it and puts the new file in
// the target's place. Returns 0, or the DOS error of that writing or of the
// replacement; then Temporary names the new file, which stays, and the
// target is as it was. (A caller that must tell a failed write from a failed
// replacement flushes the stream and polls it first.)
uint16_t FinishReplacement(Replacement& replacement, TextFile& stream);

// Closes the stream and deletes the new file; the target stays as it was.
void AbandonReplacement(Replacement& replacement, TextFile& stream);

// The directory that holds a named file, for a new file beside it: the name
// up to its last '\' (a root stays the root), or its drive and ".", the
// drive's current directory; else ".".
void DirectoryOf(Text name, StringRef directory);
