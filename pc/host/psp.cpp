// Host backend: the program segment prefix as the host can give it: a fixed
// segment, the command tail built from the process's arguments, the job file
// table entries of the handles, and the program's own path. Only those may
// live here.
//
// The program's path names the executable's file in the directory that holds
// its data (installed.h): an installed tool, whose data lies apart from it,
// finds that data beside itself, as the DOS side expects.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "installed.h"
#include "paths.h"
#include "pc/names.h"
#include "pc/psp.h"
#include "refusal.h"
#include "tail.h"

namespace {

// Where DOS might have loaded a small program; fixed, so that names the
// runtime derives from it are repeatable.
constexpr uint16_t ProgramSegment = 0x1A2B;

// The system file table entry DOS opens for the console at boot.
constexpr uint8_t ConsoleEntry = 1;
// A job file table entry of a handle that is not open.
constexpr uint8_t UnusedEntry = 0xFF;
constexpr unsigned JobFileTableSize = 20;

uint8_t EntryOverride[JobFileTableSize];
bool Overridden[JobFileTableSize];

std::vector<std::string> HostArguments() {
    // Read with the plain system calls: the C++ streams would bring their
    // locale machinery into every tool.
    std::string all;
    int file = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        char chunk[4096];
        ssize_t n;
        while ((n = read(file, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
        close(file);
    }
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!arguments.empty()) arguments.erase(arguments.begin());  // the program itself
    return arguments;
}

// The arguments the tail carries; made on first use, so that the split at
// start-up finds them constructed.
std::vector<std::string>& Carried() {
    static std::vector<std::string> arguments;
    return arguments;
}

// Arguments that no tail carries whole are refused before the tool starts,
// rather than run with a cut or split command line; a program that takes
// those beyond its tail as names gets them apart from it.
__attribute__((constructor)) void SplitArgumentsAtTail() {
    std::vector<std::string>& arguments = Carried();
    arguments = HostArguments();
    if (!names::TakesArgumentsBeyondTail) {
        if (const char* reason = TailRefusal(arguments)) RefuseToStart(reason);
        return;
    }
    size_t carried = ArgumentsTailCarries(arguments);
    std::vector<std::string> beyond(arguments.begin() + static_cast<std::ptrdiff_t>(carried), arguments.end());
    arguments.resize(carried);
    bool namesOnly = false;
    for (const std::string& argument : arguments) namesOnly = namesOnly || argument == "--";
    bool optionAmong;
    if (const char* reason = TakeNamesBeyondTail(beyond, namesOnly, optionAmong)) RefuseToStart(reason);
    KeepArgumentsBeyondTail(std::move(beyond), optionAmong);
}

uint16_t CopyOut(const std::string& text, char* buffer, uint16_t capacity) {
    if (capacity == 0) return 0;
    size_t length = text.size() < capacity ? text.size() : capacity - 1u;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
    return static_cast<uint16_t>(length);
}

}  // namespace

uint16_t psp::Segment() { return ProgramSegment; }

const uint8_t* psp::CommandTail() {
    static std::vector<uint8_t> tail = BuildCommandTail(Carried());
    return tail.data();
}

uint8_t psp::HandleEntry(uint8_t handle) {
    if (handle >= JobFileTableSize) return UnusedEntry;
    if (Overridden[handle]) return EntryOverride[handle];
    if (fcntl(handle, F_GETFD) < 0) return UnusedEntry;
    // Any terminal is the console; every other handle has an entry of its own.
    return isatty(handle) ? ConsoleEntry : static_cast<uint8_t>(3 + handle);
}

void psp::SetHandleEntry(uint8_t handle, uint8_t entry) {
    if (handle >= JobFileTableSize) return;
    EntryOverride[handle] = entry;
    Overridden[handle] = true;
}

uint16_t psp::ProgramPath(char* path, uint16_t capacity) {
    std::string self = ExecutablePath();
    if (self.empty()) return CopyOut(DosPath(self), path, capacity);
    std::string directory = DataDirectory();
    std::string name = self.substr(self.find_last_of('/') + 1);
    return CopyOut(DosPath(directory == "/" ? "/" + name : directory + "/" + name), path, capacity);
}
