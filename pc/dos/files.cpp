// DOS backend: file handles (INT 21h 3Ch to 42h, 56h and 5Bh). Only opening,
// creating, reading, writing, closing, deleting, renaming and seeking files
// may live here.
#include "pc/dos.h"
#include "registers.h"

namespace {

// Opening and both ways of creating share this: CX carries the attributes, which a plain open
// leaves 0. On failure the caller's handle keeps its old value.
uint16_t Open(uint16_t function, const char* path, uint16_t cx, uint16_t& handle) {
    Registers r = {function, 0, cx, Near(path), 0, 0};
    uint16_t error = DosCall(r);
    if (!error) handle = r.ax;
    return error;
}

uint16_t Transfer(uint16_t function, uint16_t handle, const void* buffer, uint16_t count, uint16_t& done) {
    Registers r = {function, handle, count, Near(buffer), 0, 0};
    uint16_t error = DosCall(r);
    // On failure AX holds the error code, which must not pass for a byte count. A short count is
    // no error: a read at the end of the file returns 0 with done 0.
    done = error ? 0 : r.ax;
    return error;
}

}  // namespace

uint16_t dos::OpenFile(const char* path, uint8_t access, uint16_t& handle) {
    return Open(static_cast<uint16_t>(0x3D00 | access), path, 0, handle);
}

uint16_t dos::CreateFile(const char* path, uint8_t attributes, uint16_t& handle) {
    // An existing file of this name is cut to zero length; CreateNewFile fails instead.
    return Open(0x3C00, path, attributes, handle);
}

uint16_t dos::CreateNewFile(const char* path, uint8_t attributes, uint16_t& handle) {
    return Open(0x5B00, path, attributes, handle);
}

uint16_t dos::ReadFile(uint16_t handle, void* buffer, uint16_t count, uint16_t& done) {
    return Transfer(0x3F00, handle, buffer, count, done);
}

uint16_t dos::WriteFile(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done) {
    // A full disk shows only as done below count, with no error. A count of 0 sets the file's
    // length to the current position.
    return Transfer(0x4000, handle, buffer, count, done);
}

uint16_t dos::CloseFile(uint16_t handle) {
    Registers r = {0x3E00, handle, 0, 0, 0, 0};
    return DosCall(r);
}

uint16_t dos::DeleteFile(const char* path) {
    Registers r = {0x4100, 0, 0, Near(path), 0, 0};
    return DosCall(r);
}

uint16_t dos::RenameFile(const char* from, const char* to) {
    Registers r = {0x5600, 0, 0, Near(from), 0, Near(to)};
    return DosCall(r);
}

uint16_t dos::SeekFile(uint16_t handle, uint8_t origin, int32_t offset, uint32_t& position) {
    // A negative offset keeps its two's complement bits: -1 goes out as FFFFh in both CX and DX.
    uint32_t distance = static_cast<uint32_t>(offset);
    Registers r = {static_cast<uint16_t>(0x4200 | origin), handle, static_cast<uint16_t>(distance >> 16),
                   static_cast<uint16_t>(distance), 0, 0};
    uint16_t error = DosCall(r);
    // The new position comes back in DX:AX, counted from the file's start: 0001h and 0002h make
    // 65538.
    if (!error) position = static_cast<uint32_t>(r.dx) << 16 | r.ax;
    return error;
}

uint16_t dos::DeviceInformation(uint16_t handle, uint16_t& information) {
    Registers r = {0x4400, handle, 0, 0, 0, 0};
    uint16_t error = DosCall(r);
    // Zero on failure leaves every device bit clear.
    information = error ? 0 : r.dx;
    return error;
}
