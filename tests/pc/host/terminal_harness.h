// Test support for the host terminal: the backend's module state lives for a
// whole process, and what it does depends on whether a terminal is there, so
// each case runs its body in a fresh child process - either with every
// standard handle redirected, or on a pseudo-terminal that the test drives
// as the user's terminal would (answering cursor reports, typing keys).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hostterm {

struct ChildRun {
    std::string Result;    // what the body returned
    std::string Terminal;  // every byte the child wrote to the pseudo-terminal
    bool Finished = false; // the body returned and the child exited with 0 in time
    int ExitCode = -1;     // the child's exit code, when it exited in time
};

// stdin reads input; stdout and stderr go to /dev/null. PC_TRACE names
// trace when it is not empty.
ChildRun RunDetached(const std::function<std::string()>& body, const std::string& input = "",
                     const std::string& trace = "");

// Once After has appeared in the terminal output (past the previous step's
// match), Send is typed at the terminal.
struct PtyStep {
    std::string After;
    std::string Send;
    // Wait until the tool has put the terminal into its line-input mode
    // (keys raw, or the suspend key off) before typing, so that keys which
    // the shell's mode would act on as they arrive (Ctrl-Z, Ctrl-D, the
    // editing keys) reach the line as typed.
    bool AtLineInput = false;
};

struct PtyOptions {
    int Columns = 80;
    int Rows = 25;
    // The answer to each cursor report request, ESC [ 6 n; empty: never answered.
    std::string CursorReply = "\033[1;1R";
    std::vector<PtyStep> Steps;
    std::string Trace;
};

// The child's stdin, stdout and stderr are the pseudo-terminal.
ChildRun RunOnPty(const std::function<std::string()>& body, const PtyOptions& options);

// Writes straight to the child's terminal, for instance a marker that a step waits for.
void TellTerminal(const std::string& text);

// Lines of a trace file.
std::vector<std::string> TraceLines(const std::string& path);

}  // namespace hostterm
