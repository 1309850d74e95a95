// DOS backend: the program segment prefix - its segment, the command tail
// copied into the data segment at start-up, the job file table, and the
// program's path from the environment block. Only those may live here.
#include "pc/psp.h"

#include "prefix.h"
#include "registers.h"

namespace {

enum : uint16_t {
    EnvironmentSegmentAt = 0x2C,
    FileTableAt = 0x34,  // far pointer to the job file table
    CommandTailAt = 0x80,
    CommandTailSize = 128,
};

uint16_t PrefixSegment;
// The seam hands out a near pointer, and the prefix lies in another segment.
uint8_t Tail[CommandTailSize];

// The job file table lives where the prefix's far pointer says: a program
// may have moved it to make room for more handles.
void FileTable(uint16_t& segment, uint16_t& offset) {
    offset = FarWord(PrefixSegment, FileTableAt);
    segment = FarWord(PrefixSegment, FileTableAt + 2);
}

}  // namespace

void TakePrefix(uint16_t prefixSegment) {
    PrefixSegment = prefixSegment;
    for (uint16_t i = 0; i < CommandTailSize; ++i) Tail[i] = FarByte(PrefixSegment, CommandTailAt + i);
    if (Tail[0] > CommandTailSize - 2) Tail[0] = CommandTailSize - 2;
}

uint16_t psp::Segment() { return PrefixSegment; }

const uint8_t* psp::CommandTail() { return Tail; }

uint8_t psp::HandleEntry(uint8_t handle) {
    uint16_t segment, offset;
    FileTable(segment, offset);
    return FarByte(segment, static_cast<uint16_t>(offset + handle));
}

void psp::SetHandleEntry(uint8_t handle, uint8_t entry) {
    uint16_t segment, offset;
    FileTable(segment, offset);
    SetFarByte(segment, static_cast<uint16_t>(offset + handle), entry);
}

uint16_t EnvironmentSegment() { return FarWord(PrefixSegment, EnvironmentSegmentAt); }

// Behind the environment's last string and its closing empty one DOS 3 and
// later put a count (1) and the program's full path.
uint16_t psp::ProgramPath(char* path, uint16_t capacity) {
    uint16_t segment = EnvironmentSegment();
    uint16_t at = 0;
    while (FarByte(segment, at) != 0) {
        while (FarByte(segment, at) != 0) ++at;
        ++at;
    }
    ++at;
    uint16_t length = 0;
    if (FarWord(segment, at) == 1) {
        at = static_cast<uint16_t>(at + 2);
        while (length + 1 < capacity && FarByte(segment, at + length) != 0) {
            path[length] = static_cast<char>(FarByte(segment, at + length));
            ++length;
        }
    }
    if (capacity > 0) path[length] = 0;
    return length;
}
