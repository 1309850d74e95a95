// DOS backend: what a failed call met on its drive, from DOS's extended error
// (INT 21h 59h) and, where that says only "path not found", from asking for
// the drive itself (IOCTL 4409h). Only that classification may live here.
#include "pc/drives.h"

#include "pc/dos.h"
#include "registers.h"

namespace {

// 59h with BX = 0. It destroys DS, ES and BP besides CL, DX, SI and DI.
uint16_t ExtendedError() {
    uint16_t ax = 0x5900, bx = 0, cx, dx, si, di;
    asm volatile("pushw %%ds\n\tpushw %%es\n\tpushl %%ebp\n\tint $0x21\n\tpopl %%ebp\n\tpopw %%es\n\tpopw %%ds"
                 : "+a"(ax), "+b"(bx), "=c"(cx), "=d"(dx), "=S"(si), "=D"(di)
                 :
                 : "memory", "cc");
    return ax;
}

bool HasDrive(const char* path) {
    char c = static_cast<char>(path[0] & ~0x20);
    return c >= 'A' && c <= 'Z' && path[1] == ':';
}

}  // namespace

uint16_t drives::FaultOf(const char* path, char& letter) {
    uint16_t extended = ExtendedError();
    bool named = HasDrive(path);
    uint8_t drive = named ? static_cast<uint8_t>((path[0] & ~0x20) - 'A') : dos::CurrentDrive();
    letter = static_cast<char>('A' + drive);
    if (extended == dos::ErrorInvalidDrive || extended == dos::ErrorDriveNotReady) return extended;
    // Some DOSes give a drive that does not exist as a path not found, in
    // the extended error too; the drive's own IOCTL call knows better, and
    // touches no disk.
    if (named) {
        Registers r = {0x4409, static_cast<uint16_t>(drive + 1), 0, 0, 0, 0};
        if (DosCall(r) == dos::ErrorInvalidDrive) return dos::ErrorInvalidDrive;
    }
    return dos::ErrorNone;
}
