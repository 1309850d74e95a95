// Host backend: DOS file handles over POSIX file descriptors (INT 21h 3Ch to
// 42h, 56h and 5Bh). Only opening, creating, reading, writing, closing,
// deleting, renaming and seeking files may live here.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "attributes.h"
#include "breaks.h"
#include "errors.h"
#include "heldentry.h"
#include "paths.h"
#include "pc/dos.h"
#include "temporaries.h"
#include "textout.h"
#include "trace.h"

namespace {

// Handles 0 to 4 are DOS's standard handles: input, output, error, and the
// auxiliary and printer devices, which DOS opens for every program. The
// runtime never closes them, and a file it opens never takes their number.
constexpr int FirstOwnHandle = 5;

// The host starts a program with 0 to 2 only, and may have closed even
// those: every one of the five that is not open is held on the null device,
// as DOS's auxiliary and printer handles would be, so that no file the
// program opens takes its number. 0 to 2 stay standard handles that a child
// inherits. A standard handle that was closed is held for reading only:
// output written to it fails, as it would on the closed handle, instead of
// vanishing as if it had been written.
constexpr int StandardHandles = 3;

// The standard handles the program was started without: standard input
// read from one is closed, not empty, and none of them is any device.
bool ClosedAtStart[StandardHandles];

bool WasClosed(uint16_t handle) { return handle < StandardHandles && ClosedAtStart[handle]; }

__attribute__((constructor)) void HoldDeviceHandles() {
    for (int handle = 0; handle < FirstOwnHandle; ++handle) {
        if (fcntl(handle, F_GETFD) >= 0) continue;
        bool standard = handle < StandardHandles;
        if (standard) ClosedAtStart[handle] = true;
        int inherited = standard ? 0 : O_CLOEXEC;
        int fd = open("/dev/null", (standard ? O_RDONLY : O_RDWR) | inherited);
        if (fd >= 0 && fd != handle) {
            dup3(fd, handle, inherited);
            close(fd);
        }
    }
}

void OnFileSizeLimit(int) {}

// A write past the host's file size limit (ulimit -f) fails with EFBIG and is
// a full disk to DOS, as one past the disk's end would be, instead of ending
// the tool with SIGXFSZ and the terminal left raw. A handler rather than
// SIG_IGN, so that a child program gets the signal's usual course (exec
// resets handlers but keeps ignored signals ignored).
__attribute__((constructor)) void TakeFileSizeLimitAsFullDisk() {
    struct sigaction current;
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = OnFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
}

// Files the program opens are its own: a child program inherits only the
// standard handles.
constexpr int OwnFlags = O_CLOEXEC;

uint16_t OpenHost(const char* dosPath, int flags, mode_t mode, uint16_t& handle) {
    std::string path;
    if (uint16_t error = HostPath(dosPath, path)) return error;
    int fd = open(path.c_str(), flags | OwnFlags, mode);
    if (fd < 0) return DosPathError(errno, path);
    handle = static_cast<uint16_t>(fd);
    return dos::ErrorNone;
}

mode_t CreationMode(uint8_t attributes) {
    return (attributes & dos::AttrReadOnly) ? 0444 : 0666;
}

bool IsRegularFile(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

uint16_t dos::OpenFile(const char* path, uint8_t access, uint16_t& handle) {
    Trace("int21 ah=3d al=%02x name=\"%s\"", access, path);
    int flags;
    switch (access & 0x07) {  // the sharing bits above have no meaning here
    case AccessRead: flags = O_RDONLY; break;
    case AccessWrite: flags = O_WRONLY; break;
    case AccessReadWrite: flags = O_RDWR; break;
    default: return ErrorInvalidAccess;
    }
    std::string hostPath;
    if (uint16_t error = HostPath(path, hostPath)) return error;
    // Root's host permissions would let it write a read-only file.
    if (flags != O_RDONLY && IsReadOnlyFile(hostPath)) return ErrorAccessDenied;
    // Reading opens without waiting: a FIFO would block the open until a
    // writer came, before the caller could ask what the handle is. (Writing
    // to one waits for its reader, as a program writing to it should.)
    int waiting = flags == O_RDONLY ? O_NONBLOCK : 0;
    if (flags == O_RDONLY) {
        // Only the user's and root's links are followed to read a file.
        int fd;
        if (uint16_t error = OpenForReading(hostPath, waiting, fd)) return error;
        handle = static_cast<uint16_t>(fd);
    } else if (uint16_t error = OpenHost(path, flags | waiting, 0, handle)) {
        return error;
    }
    // The host opens a directory for reading; DOS refuses.
    struct stat info;
    if (fstat(handle, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(handle);
        return ErrorAccessDenied;
    }
    if (waiting) fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return ErrorNone;
}

uint16_t dos::CreateFile(const char* path, uint8_t attributes, uint16_t& handle) {
    Trace("int21 ah=3c cx=%04x name=\"%s\"", attributes, path);
    // An existing read-only file is not truncated; a new one is made with the
    // attributes asked for and opened for writing all the same.
    std::string hostPath;
    if (uint16_t error = HostPath(path, hostPath)) return error;
    if (IsReadOnlyFile(hostPath)) return ErrorAccessDenied;
    return OpenHost(path, O_RDWR | O_CREAT | O_TRUNC, CreationMode(attributes), handle);
}

uint16_t dos::CreateNewFile(const char* path, uint8_t attributes, uint16_t& handle) {
    Trace("int21 ah=5b cx=%04x name=\"%s\"", attributes, path);
    // O_EXCL also fails on a symbolic link, dangling or not, so a planted
    // link is never followed.
    return OpenHost(path, O_RDWR | O_CREAT | O_EXCL, CreationMode(attributes), handle);
}

uint16_t dos::ReadFile(uint16_t handle, void* buffer, uint16_t count, uint16_t& done) {
    Trace("int21 ah=3f bx=%04x cx=%04x", handle, count);
    done = 0;
    if (WasClosed(handle)) return ErrorInvalidHandle;
    // A file or pipe is read until the count is met or it ends, as DOS reads
    // a file; a terminal gives what was typed, one line at a time. Only a
    // short read asks which it is: a full one needs no further read anyway.
    unsigned breaks = BreaksRouted();
    while (done < count) {
        ssize_t got = read(handle, static_cast<char*>(buffer) + done, count - done);
        if (got < 0) {
            if (errno == EINTR && BreaksRouted() == breaks) continue;
            if (errno == EINTR) break;  // Ctrl-Break: back to the caller's check
            return done ? uint16_t(ErrorNone) : DosError(errno);
        }
        if (got == 0) break;
        done = static_cast<uint16_t>(done + got);
        if (done < count && isatty(handle)) break;
    }
    return ErrorNone;
}

namespace {

// Writes all of the bytes, as DOS writes to a file: a full disk, or a break
// while a pipe holds the write back, writes fewer.
uint16_t WriteAll(uint16_t handle, const char* bytes, size_t count, size_t& done) {
    done = 0;
    unsigned breaks = BreaksRouted();
    while (done < count) {
        ssize_t put = write(handle, bytes + done, count - done);
        if (put < 0) {
            // A break or a signal that asks the tool to end, while a pipe
            // or device holds the write back: the caller's check comes first.
            if (errno == EINTR && BreaksRouted() == breaks) continue;
            if (errno == EINTR) break;
            // A full disk is no error to DOS: it writes fewer bytes.
            if (errno == ENOSPC || errno == EFBIG) break;
            return done ? uint16_t(dos::ErrorNone) : DosError(errno);
        }
        done += static_cast<size_t>(put);
    }
    return dos::ErrorNone;
}

}  // namespace

uint16_t dos::WriteFile(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done) {
    Trace("int21 ah=40 bx=%04x cx=%04x", handle, count);
    done = 0;
    if (count == 0) {
        // DOS truncates a file at the current position on a write of 0 bytes.
        if (!IsRegularFile(handle)) return fcntl(handle, F_GETFD) < 0 ? ErrorInvalidHandle : ErrorNone;
        off_t position = lseek(handle, 0, SEEK_CUR);
        if (position < 0 || ftruncate(handle, position) != 0) return DosError(errno);
        return ErrorNone;
    }
    size_t written;
    if (CarriesText(handle)) {
        // The tools' own text: all of it is out, or the write fell short.
        std::string text = HostTextOf(handle, static_cast<const char*>(buffer), count);
        uint16_t error = WriteAll(handle, text.data(), text.size(), written);
        if (error) return error;
        done = written == text.size() ? count : 0;
        return ErrorNone;
    }
    uint16_t error = WriteAll(handle, static_cast<const char*>(buffer), count, written);
    done = static_cast<uint16_t>(written);
    return error;
}

uint16_t dos::CloseFile(uint16_t handle) {
    Trace("int21 ah=3e bx=%04x", handle);
    if (handle < FirstOwnHandle) return fcntl(handle, F_GETFD) < 0 ? ErrorInvalidHandle : ErrorNone;
    if (close(handle) != 0 && errno == EBADF) return ErrorInvalidHandle;
    return ErrorNone;
}

uint16_t dos::DeleteFile(const char* path) {
    Trace("int21 ah=41 name=\"%s\"", path);
    std::string hostPath;
    if (uint16_t error = HostPath(path, hostPath)) return error;
    if (IsReadOnlyFile(hostPath)) return ErrorAccessDenied;
    // Beside a walk's file, in the directory the walk holds.
    std::string name;
    int directoryFd = HeldDirectoryOf(hostPath, name);
    if (unlinkat(directoryFd, name.c_str(), 0) != 0) return DosPathError(errno, hostPath);
    ForgetTemporary(hostPath);
    return ErrorNone;
}

namespace {

// A rename that failed: a missing name is the source, or else the target's
// directory.
uint16_t RenameError(int error, const std::string& source, const std::string& target) {
    struct stat info;
    if (error == ENOENT && lstat(source.c_str(), &info) == 0) return DosPathError(error, target);
    return DosPathError(error, source);
}

}  // namespace

uint16_t dos::RenameFile(const char* from, const char* to) {
    Trace("int21 ah=56 name=\"%s\" new=\"%s\"", from, to);
    std::string source, target;
    if (uint16_t error = HostPath(from, source)) return error;
    if (uint16_t error = HostPath(to, target)) return error;
    // DOS never replaces an existing name.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        ForgetTemporary(source);
        return ErrorNone;
    }
    if (errno == EEXIST) return ErrorAccessDenied;
    if (errno != EINVAL && errno != ENOSYS) return RenameError(errno, source, target);
    // A file system without the exclusive rename: test, then rename.
    struct stat info;
    if (lstat(target.c_str(), &info) == 0) return ErrorAccessDenied;
    if (rename(source.c_str(), target.c_str()) != 0) return RenameError(errno, source, target);
    ForgetTemporary(source);
    return ErrorNone;
}

uint16_t dos::SeekFile(uint16_t handle, uint8_t origin, int32_t offset, uint32_t& position) {
    Trace("int21 ah=42 al=%02x bx=%04x cx:dx=%08x", origin, handle, static_cast<uint32_t>(offset));
    int whence;
    switch (origin) {
    case SeekFromStart: whence = SEEK_SET; break;
    case SeekFromCurrent: whence = SEEK_CUR; break;
    case SeekFromEnd: whence = SEEK_END; break;
    default: return DosError(EINVAL);
    }
    off_t result = lseek(handle, offset, whence);
    if (result < 0) {
        // A device has no position; DOS reports 0 for it.
        if (errno == ESPIPE) {
            position = 0;
            return ErrorNone;
        }
        return DosError(errno);
    }
    position = result > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(result);
    return ErrorNone;
}

uint16_t dos::DeviceInformation(uint16_t handle, uint16_t& information) {
    Trace("int21 ax=4400 bx=%04x", handle);
    information = 0;
    struct stat status;
    if (WasClosed(handle) || fstat(handle, &status) != 0) return ErrorInvalidHandle;
    // A terminal is the console; other devices, FIFOs and sockets are
    // devices of their own, and anything else is a file on the current drive.
    if (isatty(handle))
        information = DeviceIsCharacter | DeviceConsoleInput | DeviceConsoleOutput;
    else if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        information = DeviceIsCharacter;
    return ErrorNone;
}
