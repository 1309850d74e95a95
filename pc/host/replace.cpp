// Host backend: resolving an output name, replacing a file and opening again
// a file the program made. Only the symbolic-link rule, the new file's
// permissions and owner, the one rename that replaces and the test that a
// name is still the file made may live here (the identity of the file read
// and the extended attributes have files of their own). In a walk the new
// file is created and renamed in the directory the walk holds, through its
// handle (heldentry.h).
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "attributes.h"
#include "errors.h"
#include "heldentry.h"
#include "identity.h"
#include "ownhandle.h"
#include "paths.h"
#include "pc/dos.h"
#include "pc/replace.h"
#include "temporaries.h"
#include "trace.h"
#include "xattrs.h"

namespace {

// Links in a chain before the name is taken as a loop, as the kernel counts.
constexpr int MostLinks = 40;

// The permissions of the file a new output holds the text of (LimitToSource).
mode_t SourceLimit = 07777;

// The host path a link points to: relative to the link's own directory.
bool LinkTarget(const std::string& link, std::string& target) {
    char bytes[PATH_MAX];
    ssize_t length = readlink(link.c_str(), bytes, sizeof bytes);
    if (length < 0 || static_cast<size_t>(length) >= sizeof bytes) return false;
    std::string pointed(bytes, static_cast<size_t>(length));
    if (pointed.empty()) return false;
    if (pointed[0] == '/') {
        target = pointed;
        return true;
    }
    size_t slash = link.rfind('/');
    target = slash == std::string::npos ? pointed : link.substr(0, slash + 1) + pointed;
    return true;
}

}  // namespace

uint16_t dos::ResolveOutput(const char* path, char* target, uint16_t room, OutputKind& kind) {
    Trace("replace resolve name=\"%s\"", path);
    std::string host;
    if (uint16_t error = HostPath(path, host)) return error;
    bool followed = false;
    kind = OutputKind::Missing;
    for (int links = 0;; ++links) {
        // The process's own open file is written through its handle.
        if (OwnDescriptor(host) >= 0) {
            kind = OutputKind::Device;
            break;
        }
        struct stat info;
        if (lstat(host.c_str(), &info) != 0) break;
        if (S_ISLNK(info.st_mode)) {
            // Only the user's own link is followed; another's is replaced.
            if (info.st_uid != geteuid()) {
                kind = OutputKind::File;
                break;
            }
            if (links == MostLinks) return ErrorAccessDenied;
            if (!LinkTarget(host, host)) return ErrorAccessDenied;
            followed = true;
            continue;
        }
        kind = S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) ? OutputKind::File : OutputKind::Device;
        break;
    }
    if (kind != OutputKind::Device) NoteAsRead(host);
    std::string dosTarget = followed ? DosPath(host) : std::string(path);
    if (dosTarget.size() + 1 > room) return ErrorPathNotFound;
    memcpy(target, dosTarget.c_str(), dosTarget.size() + 1);
    return ErrorNone;
}

uint16_t dos::OpenOutputDevice(const char* target, uint16_t& handle) {
    std::string host;
    if (uint16_t error = HostPath(target, host)) return error;
    int own = OwnDescriptor(host);
    if (own < 0) return OpenFile(target, AccessWrite, handle);
    // Above DOS's five standard handles, as every handle the program opens.
    int fd = fcntl(own, F_DUPFD_CLOEXEC, 5);
    if (fd < 0) return DosError(errno);
    handle = static_cast<uint16_t>(fd);
    return ErrorNone;
}

void dos::LimitToSource(uint16_t source) {
    struct stat info;
    if (fstat(source, &info) == 0 && S_ISREG(info.st_mode)) SourceLimit = info.st_mode & 0777;
}

uint16_t dos::CreateTemporaryFile(const char* path, uint16_t& handle) {
    Trace("replace create name=\"%s\"", path);
    std::string host;
    if (uint16_t error = HostPath(path, host)) return error;
    // O_EXCL also fails on a symbolic link, dangling or not. Beside a
    // walk's file, in the directory the walk holds.
    std::string name;
    int directoryFd = HeldDirectoryOf(host, name);
    int fd = openat(directoryFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? uint16_t(ErrorFileExists) : DosPathError(errno, host);
    handle = static_cast<uint16_t>(fd);
    NoteTemporary(host);
    return ErrorNone;
}

uint16_t dos::ReplaceFile(uint16_t handle, const char* temporary, const char* target) {
    Trace("replace bx=%04x name=\"%s\" new=\"%s\"", handle, temporary, target);
    std::string from, to;
    uint16_t error = HostPath(temporary, from);
    if (!error) error = HostPath(target, to);
    // In a walk both names lie in the directory it holds.
    std::string fromName, toName;
    int fromDirectory = HeldDirectoryOf(from, fromName);
    int toDirectory = HeldDirectoryOf(to, toName);
    struct stat written;
    if (!error && fstat(handle, &written) != 0) error = DosError(errno);
    struct stat old;
    bool hadOld = !error && fstatat(toDirectory, toName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!error && hadOld) {
        // What is replaced is a file that is not read-only, or a link that
        // was not followed (whatever it points to).
        bool file = S_ISREG(old.st_mode);
        if ((file && IsReadOnlyFile(to)) || !(file || S_ISLNK(old.st_mode))) error = ErrorAccessDenied;
    }
    if (!error && !(hadOld && S_ISREG(old.st_mode))) {
        // What any new file gets: all may read and write it, less the umask,
        // and less what the file it holds the text of kept from others.
        mode_t mask = umask(0);
        umask(mask);
        if (fchmod(handle, 0666 & ~mask & SourceLimit) != 0) error = DosError(errno);
    }
    if (!error && hadOld && S_ISREG(old.st_mode)) {
        // The owner first: a change of owner clears the set-id bits. Only
        // root may give a file away, so for others this may fail and the
        // new file stays theirs.
        if (old.st_uid != written.st_uid || old.st_gid != written.st_gid)
            (void)!fchown(handle, old.st_uid, old.st_gid);
        if (fchmod(handle, old.st_mode & 07777) != 0) error = DosError(errno);
        if (!error && !CopyExtendedAttributes(to, handle)) error = ErrorAccessDenied;
    }
    SourceLimit = 07777;
    if (close(handle) != 0 && !error) error = DosError(errno);
    if (error) return error;
    // The name must still be the file that was written: one swapped for a
    // link or another file in the meantime is never put in place.
    struct stat named;
    if (fstatat(fromDirectory, fromName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_dev != written.st_dev || named.st_ino != written.st_ino)
        return ErrorAccessDenied;
    if (!StillAsRead(to)) return ErrorChangedMeanwhile;
    if (renameat(fromDirectory, fromName.c_str(), toDirectory, toName.c_str()) != 0) return DosPathError(errno, to);
    ForgetTemporary(from);
    return ErrorNone;
}

uint16_t dos::ReopenForReading(uint16_t created, const char* path, uint16_t& handle) {
    Trace("replace reopen bx=%04x name=\"%s\"", created, path);
    std::string host;
    if (uint16_t error = HostPath(path, host)) return error;
    int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? uint16_t(ErrorAccessDenied) : DosPathError(errno, host);
    struct stat made, opened;
    if (fstat(created, &made) != 0 || fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        made.st_dev != opened.st_dev || made.st_ino != opened.st_ino) {
        close(fd);
        return ErrorAccessDenied;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle = static_cast<uint16_t>(fd);
    return ErrorNone;
}
