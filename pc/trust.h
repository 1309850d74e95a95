// Whether a file found along a search list may be believed: a text the tool
// shows or obeys (its message database, a word list) that someone else could
// have planted in a directory the tool merely passes through must be passed
// over. The path is ASCIIZ in DOS form.
#pragma once

namespace dos {

// On the host: the file (and a link naming it) belongs to root or to the user
// running the tool and others cannot write it; a relative path also needs the
// current directory to belong to one of them and others not to write it. DOS
// has no other users: every file may be believed.
bool TrustedFile(const char* path);

}  // namespace dos
