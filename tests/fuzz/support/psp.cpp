// Fuzz support: the program segment prefix of a fuzz program, which is no
// tool. Its command line is libFuzzer's own (its -fork and -jobs workers get
// long ones), never a DOS command tail, so the tools' check that refuses
// arguments no tail can carry is not linked; the targets hand the parser
// tails of their own. Stands in for the host's psp.cpp.
#include <string.h>
#include <unistd.h>

#include <string>

#include "pc/host/paths.h"
#include "pc/psp.h"

namespace {

constexpr unsigned JobFileTableSize = 20;
constexpr uint8_t UnusedEntry = 0xFF;

uint8_t EntryOverride[JobFileTableSize];
bool Overridden[JobFileTableSize];

// An empty tail: a length byte of 0, then the carriage return.
const uint8_t EmptyTail[2] = {0, 0x0D};

}  // namespace

uint16_t psp::Segment() { return 0x1A2B; }

const uint8_t* psp::CommandTail() { return EmptyTail; }

uint8_t psp::HandleEntry(uint8_t handle) {
    if (handle >= JobFileTableSize) return UnusedEntry;
    if (Overridden[handle]) return EntryOverride[handle];
    return static_cast<uint8_t>(3 + handle);
}

void psp::SetHandleEntry(uint8_t handle, uint8_t entry) {
    if (handle >= JobFileTableSize) return;
    EntryOverride[handle] = entry;
    Overridden[handle] = true;
}

uint16_t psp::ProgramPath(char* path, uint16_t capacity) {
    if (capacity == 0) return 0;
    std::string dosPath = DosPath(ExecutablePath());
    size_t length = dosPath.size() < capacity ? dosPath.size() : capacity - 1u;
    memcpy(path, dosPath.data(), length);
    path[length] = 0;
    return static_cast<uint16_t>(length);
}
