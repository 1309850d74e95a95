// Host backend: the DOS attribute byte of a host file, which the directory
// search shows and the file services honour. Only that view may live here.
#pragma once

#include <stdint.h>
#include <sys/stat.h>

#include <string>

// . and .., which DOS lists in every directory but the root.
bool IsDotEntry(const char* name);

// The attributes of the entry `name` of the directory open as directoryFd
// (AT_FDCWD: a path from the current directory), given its status.
uint8_t DosAttributes(const struct stat& info, int directoryFd, const char* name);

// The path names a file whose read-only bit is set: DOS neither writes,
// truncates nor deletes it.
bool IsReadOnlyFile(const std::string& hostPath);
