// Host backend: the current drive and directory, directory creation and the
// canonical form of a path (INT 21h 19h, 47h, 39h, 60h). Only those may live
// here.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "errors.h"
#include "paths.h"
#include "pc/dos.h"
#include "trace.h"

namespace {

// The host's file system is drive C:.
constexpr uint8_t DriveC = 2;

// What 47h fills: the directory without drive and leading backslash, ASCIIZ.
constexpr size_t DirectoryRoom = 256;

}  // namespace

uint8_t dos::CurrentDrive() {
    Trace("int21 ah=19");
    return DriveC;
}

uint16_t dos::CurrentDirectory(uint8_t drive, char* directory) {
    Trace("int21 ah=47 dl=%02x", drive);
    if (drive != 0 && drive != DriveC + 1) return ErrorInvalidDrive;
    char current[4096];
    if (!getcwd(current, sizeof current)) return ErrorPathNotFound;
    std::string path = DosPath(current);  // C:\home\x
    path.erase(0, 3);
    // A longer directory cut to fit would name another one.
    if (path.size() >= DirectoryRoom) return ErrorPathNotFound;
    std::memcpy(directory, path.c_str(), path.size() + 1);
    return ErrorNone;
}

uint16_t dos::CreateDirectory(const char* path) {
    Trace("int21 ah=39 name=\"%s\"", path);
    std::string hostPath;
    if (uint16_t error = HostPath(path, hostPath)) return error;
    if (mkdir(hostPath.c_str(), 0777) != 0) {
        // DOS denies access to a name that exists, file or directory.
        if (errno == EEXIST) return ErrorAccessDenied;
        return DosPathError(errno, hostPath);
    }
    return ErrorNone;
}

uint16_t dos::TrueName(const char* path, char* canonical) {
    Trace("int21 ah=60 name=\"%s\"", path);
    std::string hostPath;
    if (uint16_t error = HostPath(path, hostPath)) return error;
    if (hostPath.empty()) return ErrorFileNotFound;
    // An existing name is resolved as the host sees it, links included; for
    // one that does not exist yet, its directory is, and the name is added.
    char resolved[PATH_MAX];
    std::string full;
    if (realpath(hostPath.c_str(), resolved)) {
        full = resolved;
    } else {
        while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
        size_t slash = hostPath.find_last_of('/');
        std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
        std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
        if (name == "." || name == ".." || !realpath(directory.c_str(), resolved)) return ErrorPathNotFound;
        full = resolved;
        if (full != "/") full += '/';
        full += name;
    }
    std::string dosForm = DosPath(full);
    if (dosForm.size() >= TrueNameRoom) return ErrorPathNotFound;
    std::memcpy(canonical, dosForm.c_str(), dosForm.size() + 1);
    return ErrorNone;
}
