// Host backend: directory handles, as descriptors of directories opened one
// level at a time without following links, and the entry a walk holds in
// one of them. Only the handles and the held entry may live here; the
// search of a handle lives with the search.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "errors.h"
#include "heldentry.h"
#include "links.h"
#include "paths.h"
#include "pc/dirhandle.h"
#include "trace.h"

namespace {

// The directory descriptors are kept above those a tool opens itself, as
// the search's are, so that holding a directory does not shift the DOS
// handle numbers of the files the tool opens meanwhile.
constexpr int DirectoryFdFloor = 64;

struct HeldEntry {
    bool Held;
    int DirectoryFd;
    std::string Directory;  // the host path up to its last '/', without "./"
    std::string Name;
    dev_t Device;
    ino_t Inode;
};
HeldEntry Entry;

// "./" parts name the directory they stand in: DirectoryOf makes them, a
// walk's own paths have none, and both must compare equal.
std::string WithoutDotParts(const std::string& path) {
    std::string kept;
    size_t at = 0;
    while (path.compare(at, 2, "./") == 0) at += 2;
    for (; at < path.size(); ++at) {
        if (path.compare(at, 3, "/./") == 0) {
            ++at;
            continue;
        }
        kept += path[at];
    }
    return kept;
}

// The host path's directory part (up to its last '/') and its last component.
void Split(const std::string& hostPath, std::string& directory, std::string& name) {
    std::string path = WithoutDotParts(hostPath);
    size_t slash = path.rfind('/');
    directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path's last component, the trailing slashes of a directory's path left
// off (which would make the host follow a link there).
std::string LastComponent(std::string hostPath) {
    while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

uint16_t KeepHigh(int fd, dos::DirectoryHandle& directory) {
    int high = fcntl(fd, F_DUPFD_CLOEXEC, DirectoryFdFloor);
    if (high >= 0) {
        close(fd);
        fd = high;
    }
    directory = static_cast<dos::DirectoryHandle>(fd);
    return dos::ErrorNone;
}

// Opens `name` in `directoryFd` as a directory; only a followed link can
// end in another user's hands, so only then does the owner rule apply.
uint16_t OpenIn(int directoryFd, const std::string& name, bool followLinks, int& fd) {
    int flags = O_RDONLY | O_DIRECTORY;
    if (followLinks) return OpenTrustingOwnLinks(directoryFd, name, flags, fd);
    fd = openat(directoryFd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return dos::ErrorNone;
    // Asked for a directory, the host tells a link by ENOTDIR.
    int error = errno;
    struct stat info;
    if ((error == ELOOP || error == ENOTDIR) && fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
        return dos::ErrorIsLink;
    return DosPathError(error, name);
}

bool SameFile(int fd, dev_t device, ino_t inode) {
    struct stat info;
    return fstat(fd, &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

}  // namespace

uint16_t dos::OpenDirectory(const char* path, DirectoryHandle& directory) {
    Trace("dirhandle open name=\"%s\"", path);
    std::string host;
    if (uint16_t error = HostPath(path, host)) return error;
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    int fd;
    if (uint16_t error = OpenTrustingOwnLinks(AT_FDCWD, host.empty() ? std::string(".") : host,
                                              O_RDONLY | O_DIRECTORY, fd))
        return error;
    return KeepHigh(fd, directory);
}

uint16_t dos::EnterDirectory(DirectoryHandle parent, const char* path, bool followLinks,
                             DirectoryHandle& directory) {
    Trace("dirhandle enter fd=%d name=\"%s\"", parent, path);
    std::string host;
    if (uint16_t error = HostPath(path, host)) return error;
    int fd;
    if (uint16_t error = OpenIn(parent, LastComponent(host), followLinks, fd)) return error;
    return KeepHigh(fd, directory);
}

void dos::CloseDirectory(DirectoryHandle directory) {
    Trace("dirhandle close fd=%d", directory);
    if (Entry.Held && Entry.DirectoryFd == directory) ReleaseEntry();
    ForgetListing(directory);
    close(directory);
}

uint16_t dos::HoldEntry(DirectoryHandle directory, const char* path, bool followLinks) {
    Trace("dirhandle hold fd=%d name=\"%s\"", directory, path);
    ReleaseEntry();
    std::string host;
    if (uint16_t error = HostPath(path, host)) return error;
    std::string where, name;
    Split(host, where, name);
    struct stat info;
    if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return DosPathError(errno, host);
    if (S_ISLNK(info.st_mode)) {
        if (!followLinks) return ErrorIsLink;
        int fd;
        if (uint16_t error = OpenTrustingOwnLinks(directory, name, O_RDONLY | O_NONBLOCK, fd)) return error;
        bool known = fstat(fd, &info) == 0;
        close(fd);
        if (!known) return ErrorAccessDenied;
    }
    Entry = {true, directory, where, name, info.st_dev, info.st_ino};
    return ErrorNone;
}

void dos::ReleaseEntry() { Entry.Held = false; }

int HeldDirectoryOf(const std::string& hostPath, std::string& name) {
    std::string where;
    if (Entry.Held) {
        Split(hostPath, where, name);
        if (where == Entry.Directory && !name.empty()) return Entry.DirectoryFd;
    }
    name = hostPath;
    return AT_FDCWD;
}

uint16_t OpenForReading(const std::string& hostPath, int flags, int& fd) {
    std::string name;
    int directoryFd = HeldDirectoryOf(hostPath, name);
    bool held = directoryFd != AT_FDCWD && name == Entry.Name;
    if (uint16_t error = OpenTrustingOwnLinks(held ? directoryFd : AT_FDCWD, held ? name : hostPath,
                                              O_RDONLY | flags, fd))
        return error;
    // The name must still be the file the walk examined.
    if (held && !SameFile(fd, Entry.Device, Entry.Inode)) {
        close(fd);
        return dos::ErrorAccessDenied;
    }
    return dos::ErrorNone;
}
