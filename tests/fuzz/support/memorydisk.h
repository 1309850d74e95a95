// Fuzz support: the file services of pc/dos.h and pc/replace.h over files
// held in memory, so that a fuzz target's response files, databases and word
// lists never touch the host's file system and a run costs no system call.
// Names are DOS paths, compared without regard to case; there are no
// directories of their own: a directory is there when some file's path runs
// through it.
#pragma once

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

namespace memorydisk {

// Forgets every file and closes every handle; standard input reads `input`.
void Clear(const std::string& input = "");
void Put(const std::string& path, const std::string& content, bool readOnly = false);
// False when there is no such file.
bool Get(const std::string& path, std::string& content);
// Every file's path as it was first created.
std::vector<std::string> Paths();
// Handles above the standard five that are still open.
unsigned OpenHandles();
// What was written to standard output and to standard error, in that order.
const std::string& Console();
// A path as the disk finds it: upper case, '/' as '\\', "." and empty steps
// dropped, ".." steps taken back (never above the root).
std::string Normalized(const std::string& path);
// True when `path`, of at most `longest` characters, names a file a tree
// may hold: drive and root allowed, no empty step and none that is "." or
// "..", and no colon but the drive's, as no DOS name holds one (the disk
// would read it as a drive's end).
bool NamesAFile(const std::string& path, size_t longest);
// Puts a generated tree on the disk: each of `paths` from `first` on ('/'
// read as '\\', "!" first: read-only) that names a file of at most
// `longest` characters, holding as many 'x' as its index, unless it would
// make a name a file and a directory at once, which no real disk does.
// `files` and `directories` receive the normalized names put.
void PutTree(const std::vector<std::string>& paths, size_t first, size_t longest, std::set<std::string>& files,
             std::set<std::string>& directories);
// From now on a write that would take the disk's files past `bytes` in all
// writes what fits and reports the rest unwritten, as a full disk does.
void LimitSize(size_t bytes);

}  // namespace memorydisk
