// DOS backend: resolving an output name, replacing a file and opening again
// a file the program made. DOS renames only to a free name, so only the three
// careful steps of a replacement, the read-only test, the device test and
// that opening may live here.
#include "pc/dos.h"
#include "pc/replace.h"
#include "registers.h"

namespace {

// The name the old file is renamed aside under: the new file's name with
// the last two characters of its extension made two digits, so that it
// lies in the same directory and DOS never moves data.
bool AsideName(const char* temporary, char* aside, uint16_t room, uint8_t candidate) {
    uint16_t length = 0;
    while (temporary[length] != 0) ++length;
    if (length < 2 || length + 1 > room) return false;
    for (uint16_t i = 0; i <= length; ++i) aside[i] = temporary[i];
    aside[length - 2] = static_cast<char>('0' + candidate / 10);
    aside[length - 1] = static_cast<char>('0' + candidate % 10);
    return true;
}

constexpr uint16_t AsideRoom = 129;
constexpr uint8_t AsideCandidates = 100;

// 43h, AL = 0: the target carries the read-only attribute. Not every DOS
// refuses to delete such a file (DOSBox's mounted drives do not), so the
// program asks itself.
bool ReadOnly(const char* path) {
    Registers r = {0x4300, 0, 0, Near(path), 0, 0};
    return DosCall(r) == 0 && (r.cx & dos::AttrReadOnly) != 0;
}

}  // namespace

uint16_t dos::ResolveOutput(const char* path, char* target, uint16_t room, OutputKind& kind) {
    uint16_t length = 0;
    while (path[length] != 0) ++length;
    if (length + 1 > room) return ErrorPathNotFound;
    for (uint16_t i = 0; i <= length; ++i) target[i] = path[i];
    // DOS opens a device (NUL, CON, PRN, ...) under any directory and
    // extension; its device information tells it from a file.
    uint16_t handle;
    uint16_t error = OpenFile(path, AccessRead, handle);
    if (error == ErrorFileNotFound || error == ErrorPathNotFound) {
        kind = OutputKind::Missing;
        return ErrorNone;
    }
    kind = OutputKind::File;
    if (error) return ErrorNone;  // a directory, say: creating it fails later
    uint16_t information;
    if (DeviceInformation(handle, information) == ErrorNone && (information & DeviceIsCharacter))
        kind = OutputKind::Device;
    CloseFile(handle);
    return ErrorNone;
}

uint16_t dos::OpenOutputDevice(const char* target, uint16_t& handle) { return OpenFile(target, AccessWrite, handle); }

void dos::LimitToSource(uint16_t) {}

uint16_t dos::CreateTemporaryFile(const char* path, uint16_t& handle) { return CreateNewFile(path, 0, handle); }

uint16_t dos::ReplaceFile(uint16_t handle, const char* temporary, const char* target) {
    // DOS writes a file's size into its directory entry when it is closed.
    uint16_t error = CloseFile(handle);
    if (error) return error;
    if (ReadOnly(target)) return ErrorAccessDenied;
    char aside[AsideRoom];
    bool hadOld = false;
    for (uint8_t candidate = 0; candidate < AsideCandidates; ++candidate) {
        if (!AsideName(temporary, aside, sizeof aside, candidate)) return ErrorPathNotFound;
        error = RenameFile(target, aside);
        if (error == ErrorNone) {
            hadOld = true;
            break;
        }
        if (error == ErrorFileNotFound) break;
        // A taken aside name is refused like any rename onto a name in use;
        // the target's own failures come back for every candidate.
        if (error != ErrorAccessDenied) return error;
    }
    if (!hadOld && error != ErrorFileNotFound) return error;
    error = RenameFile(temporary, target);
    if (error) {
        if (hadOld) RenameFile(aside, target);
        return error;
    }
    if (hadOld) {
        error = DeleteFile(aside);
        if (error) {
            // The old file cannot go (it is read-only): both go back.
            RenameFile(target, temporary);
            RenameFile(aside, target);
            return error;
        }
    }
    return ErrorNone;
}

uint16_t dos::ReopenForReading(uint16_t, const char* path, uint16_t& handle) {
    return OpenFile(path, AccessRead, handle);
}
