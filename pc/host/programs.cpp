// Host backend: child programs and memory blocks (INT 21h 4Bh, 4Dh, 4Ah).
// Only running a host program, waiting for it and reporting its end, and the
// interpreter mode of a tool's own image, may live here.
//
// A program is the host file its DOS path names. A command interpreter (a
// name of command or 4dos, in any case, with any directory and extension)
// gets the whole command tail as its one argument, as the suite's own
// interpreter `command` takes it; when no such file exists on the host (the
// DOS names command.com or c:\4dos.com) the suite's interpreter stands in:
// the `command` beside the running tool or in the installed interpreter
// directory (installed.h), or, when that is gone (the tools' directory was
// moved while a tool ran), the tool's own running image started
// again in interpreter mode, which every tool that starts programs has. Any
// other program gets the tail split at blanks and tabs as its arguments. The
// child inherits the standard handles and the environment.
//
// PC_RESIDENT_CHILD in the environment stands for a child that stays
// resident above the program's block: growing the block after a child has
// run fails as DOS fails it then.
//
// The exit code (4Dh): the low byte is the child's exit status, the high byte
// 0 for a normal end. A child that Ctrl-C (SIGINT) ended gives 0100h, DOS's
// end by Ctrl-C; one that another signal ended gives 128 plus the signal's
// number, as the host's shells report it, with a normal end.
#include <errno.h>
#include <stdlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cp437.h"
#include "errors.h"
#include "installed.h"
#include "interpreter.h"
#include "paths.h"
#include "pc/dos.h"
#include "terminal.h"
#include "trace.h"

extern char** environ;

namespace {

uint16_t LastExitCode = 0;
bool ChildRan = false;
uint16_t BlockParagraphs = 0xFFFF;

bool IsCommandInterpreter(const std::string& program) {
    size_t start = program.find_last_of("\\/:");
    std::string name = program.substr(start == std::string::npos ? 0 : start + 1);
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "command" || name == "4dos";
}

// The name under which a tool's image is started as the interpreter.
constexpr const char* InterpreterMode = "command";
// The running image, even when its file has been moved or deleted.
constexpr const char* OwnImage = "/proc/self/exe";

std::string InterpreterPath() {
    std::string installed = InstalledInterpreter();
    return installed.empty() ? OwnImage : installed;
}

// Before the tool's own start, and before the checks the backend makes for a
// tool (of its arguments, PC_DATE) and the handlers it installs: an image
// started under the interpreter's name is the interpreter and nothing else,
// as the program `command` is.
constexpr int BeforeEveryOtherStart = 101;
__attribute__((constructor(BeforeEveryOtherStart))) void RunAsInterpreter(int argc, char** argv, char**) {
    if (argc > 0 && argv && argv[0] && std::strcmp(argv[0], InterpreterMode) == 0)
        std::exit(RunInterpreter(argc, argv));
}

std::vector<std::string> SplitAtBlanks(const std::string& tail) {
    std::vector<std::string> words;
    size_t start = tail.find_first_not_of(" \t");
    while (start != std::string::npos) {
        size_t end = tail.find_first_of(" \t", start);
        words.push_back(tail.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : tail.find_first_not_of(" \t", end);
    }
    return words;
}

uint16_t ExitCodeOf(int status) {
    if (WIFEXITED(status)) return static_cast<uint16_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGINT) return 0x0100;
        return static_cast<uint16_t>((128 + WTERMSIG(status)) & 0xFF);
    }
    return 0;
}

}  // namespace

uint16_t dos::Execute(const char* program, const uint8_t* commandTail) {
    std::string dosTail(reinterpret_cast<const char*>(commandTail + 1), commandTail[0]);
    Trace("int21 ah=4b al=00 name=\"%s\" tail=\"%s\"", program, dosTail.c_str());
    // A host program reads its arguments in UTF-8.
    std::string tail = HostText(dosTail);
    std::string path;
    std::vector<std::string> arguments;
    uint16_t pathError = HostPath(program, path);
    if (IsCommandInterpreter(program)) {
        if (pathError || access(path.c_str(), F_OK) != 0) path = InterpreterPath();
        arguments.push_back(path == OwnImage ? std::string(InterpreterMode) : path);
        if (!tail.empty()) arguments.push_back(tail);
    } else {
        if (pathError) return pathError;
        arguments.push_back(path);
        for (std::string& word : SplitAtBlanks(tail)) arguments.push_back(word);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The child gets the terminal as the tool found it, with every cell
    // written so far on the screen; the next key call takes raw mode again.
    RestoreTerminal();
    pid_t child;
    int failed = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed) return DosPathError(failed, path);
    int status;
    while (waitpid(child, &status, 0) < 0)
        // The child ran, but how it ended is lost (SIGCHLD ignored by whoever
        // started the tool): DOS's nearest failure of the call itself.
        if (errno != EINTR) return ErrorNotEnoughMemory;
    LastExitCode = ExitCodeOf(status);
    ChildRan = true;
    return ErrorNone;
}

uint16_t dos::ChildExitCode() {
    Trace("int21 ah=4d");
    return LastExitCode;
}

uint16_t dos::ResizeMemory(uint16_t segment, uint16_t paragraphs) {
    // The host gives the program what it asks for; there are no DOS memory
    // blocks to resize.
    Trace("int21 ah=4a bx=%04x es=%04x", paragraphs, segment);
    if (ChildRan && paragraphs > BlockParagraphs && getenv("PC_RESIDENT_CHILD")) return ErrorNotEnoughMemory;
    BlockParagraphs = paragraphs;
    return ErrorNone;
}
