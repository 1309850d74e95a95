// DOS backend: the current drive and directory, directory creation and
// canonical paths (INT 21h 19h, 47h, 39h, 60h). Only those may live here.
#include "pc/dos.h"
#include "registers.h"

uint8_t dos::CurrentDrive() {
    Registers r = {0x1900, 0, 0, 0, 0, 0};
    DosCall(r);
    return static_cast<uint8_t>(r.ax);
}

uint16_t dos::CurrentDirectory(uint8_t drive, char* directory) {
    Registers r = {0x4700, 0, 0, drive, Near(directory), 0};
    return DosCall(r);
}

uint16_t dos::CreateDirectory(const char* path) {
    Registers r = {0x3900, 0, 0, Near(path), 0, 0};
    return DosCall(r);
}

// DOS fills the 128 bytes that TrueNameRoom gives on this backend.
uint16_t dos::TrueName(const char* path, char* canonical) {
    Registers r = {0x6000, 0, 0, 0, Near(path), Near(canonical)};
    return DosCall(r);
}
