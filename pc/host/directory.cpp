// Host backend: the current drive and directory and directory creation
// (INT 21h 19h, 47h, 39h). Only those may live here.
#include <errno.h>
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
