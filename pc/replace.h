// Replacing a named file: what a name a tool is told to write stands for,
// and putting a complete new file, written beside it, in its place; and
// opening again a file the tool created, only while its name still stands
// for it. Paths are ASCIIZ in DOS form; every routine returns the DOS error
// code (0 for success).
#pragma once

#include <stdint.h>

namespace dos {

// What an output name stands for: nothing yet, a file that a new one will
// replace, or a device (on the host also a FIFO or socket), which is written
// directly and never replaced.
enum class OutputKind : uint8_t { Missing, File, Device };

// ReplaceFile found the target changed since it was read (DOS's code for a
// file another program holds).
enum : uint16_t { ErrorChangedMeanwhile = 32 };

// Resolves an output name before anything is written. `target` (room bytes)
// receives the name of what writing it changes. On the host a symbolic link
// that belongs to the user running the tool is followed, to the end of a
// chain of such links, so that the link stays and its target is rewritten; a
// link of anyone else is never followed: it is the target itself and is
// replaced by the new file, so a link planted in a shared directory cannot
// steer the output elsewhere. On DOS the name stays as it is. On the host a
// name of the process's own open file (/dev/stdout, /dev/fd/N) is a device,
// and what a file target is now is noted for ReplaceFile.
uint16_t ResolveOutput(const char* path, char* target, uint16_t room, OutputKind& kind);

// Opens an output that is a device for writing; on the host a name of the
// process's own open file gives a new handle of that very file, so that
// what the shell opened (appending, say) is written as it was opened.
uint16_t OpenOutputDevice(const char* target, uint16_t& handle);

// The file being written holds the text read through `source`: in place of
// no file (or of a link not followed) it gets no permission that a regular
// file there lacked, so a private text never becomes readable by others.
// Holds for the next ReplaceFile. DOS has no permissions.
void LimitToSource(uint16_t source);

// Creates a new file for the tool's own use (CreateNewFile: it fails when
// the name exists, and never follows a link), open for reading and writing.
// On the host only its owner may read or write it while it is written: a
// new file that is to replace a private one must not show its contents to
// others first. ReplaceFile gives it its final permissions.
uint16_t CreateTemporaryFile(const char* path, uint16_t& handle);

// Puts the new file in the place of `target`. The new file was created as
// `temporary` in target's directory (with CreateTemporaryFile) and written
// through `handle`, which this closes whatever happens. The new file takes
// target's permissions and, where the process may set them, its owner and
// group; in place of no file (or of a link not followed) it gets those of
// any new file. A read-only target is not replaced. On failure `temporary`
// still holds the new file and `target` is as it was.
// On the host the new file also takes the old one's ACL and every extended
// attribute the process may read and set (an attribute it cannot set is a
// failure), and a target that changed since ResolveOutput noted it is left
// alone: ErrorChangedMeanwhile.
// On the host this is one rename, so the target's name never goes missing,
// after a check that `temporary` still names the file that was written; on
// DOS the old file is renamed aside, the new one takes its name, and only
// then is the old one deleted, each step undone when a later one fails.
uint16_t ReplaceFile(uint16_t handle, const char* temporary, const char* target);

// Opens `path` for reading as a new handle, but only when it is still the
// file open as `created` (the tool made it, and another program has written
// it by name since): on the host a name that has become a link or another
// file is refused (access denied), as is a FIFO or device; DOS has neither
// links nor other users, and opens the name.
uint16_t ReopenForReading(uint16_t created, const char* path, uint16_t& handle);

}  // namespace dos
