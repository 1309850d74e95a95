// Host backend: what the file a replacement takes the place of was when the
// program read it, so that a file that another program (an editor saving,
// a log appending) changed in the meantime is never put back to the old
// text. Only that record and its comparison may live here.
#pragma once

#include <string>

// Notes what the host path stands for now (itself, not a link's target):
// its device, inode, size and modification time, or that nothing is there.
// One replacement is written at a time, so one note is kept.
void NoteAsRead(const std::string& hostPath);

// The path still stands for what was noted (or nothing was noted for it).
// The note is used up.
bool StillAsRead(const std::string& hostPath);
