// Host backend: host file modes as DOS attribute bits. Only that mapping may
// live here.
#include "attributes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "pc/dos.h"

namespace {

// The file is not writable: by its owner's bits (what DOS's read-only bit
// means), or for this process.
bool NotWritable(const struct stat& info, int directoryFd, const char* name) {
    return (info.st_mode & S_IWUSR) == 0 || faccessat(directoryFd, name, W_OK, 0) != 0;
}

}  // namespace

bool IsDotEntry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

uint8_t DosAttributes(const struct stat& info, int directoryFd, const char* name) {
    uint8_t attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= dos::AttrDirectory;
    else if (S_ISREG(info.st_mode)) attributes |= dos::AttrArchive;
    // Devices, pipes and sockets are no files a tool could read as one.
    else attributes |= dos::AttrSystem;
    if (NotWritable(info, directoryFd, name)) attributes |= dos::AttrReadOnly;
    // A leading dot hides a name from the host's listings and patterns, not
    // from being named: the file list's walk skips such names for a
    // wildcard (as it skips . and ..) and finds them when a path spells them
    // out, so they carry no hidden bit, which would keep them from both.
    return attributes;
}

bool IsReadOnlyFile(const std::string& hostPath) {
    struct stat info;
    if (stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return (DosAttributes(info, AT_FDCWD, hostPath.c_str()) & dos::AttrReadOnly) != 0;
}
