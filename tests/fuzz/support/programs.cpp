// Fuzz support: child programs that never run. The command interpreter
// answers "/c TEXT>FILE" as `echo` would, writing TEXT into FILE on the
// memory disk; any other program is not found. Stands in for the host's
// programs.cpp.
#include <string>

#include "memorydisk.h"
#include "pc/dos.h"

namespace {

uint16_t lastExitCode;

bool IsInterpreter(const std::string& program) {
    size_t start = program.find_last_of("\\/:");
    std::string name = program.substr(start == std::string::npos ? 0 : start + 1);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return name.rfind("command", 0) == 0 || name.rfind("4dos", 0) == 0;
}

}  // namespace

uint16_t dos::Execute(const char* program, const uint8_t* commandTail) {
    if (!IsInterpreter(program)) return ErrorFileNotFound;
    std::string tail(reinterpret_cast<const char*>(commandTail + 1), commandTail[0]);
    size_t command = tail.find("/c");
    size_t redirect = tail.rfind('>');
    if (command == std::string::npos || redirect == std::string::npos || redirect < command) {
        lastExitCode = 1;
        return ErrorNone;
    }
    memorydisk::Put(tail.substr(redirect + 1), tail.substr(command + 2, redirect - command - 2) + "\r\n");
    lastExitCode = 0;
    return ErrorNone;
}

uint16_t dos::ChildExitCode() { return lastExitCode; }

uint16_t dos::ResizeMemory(uint16_t, uint16_t) { return ErrorNone; }
