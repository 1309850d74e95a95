// Host backend: the end of the process (INT 21h 4Ch) and every other way it
// can end, each of which puts the terminal back first. Only those may live
// here.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "pc/dos.h"
#include "terminal.h"
#include "trace.h"

namespace {

// Signals that end the process: the terminal is restored, then the signal
// takes its usual course, so that whoever waits sees how the tool ended.
constexpr int EndingSignals[] = {SIGHUP, SIGTERM, SIGQUIT, SIGPIPE, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void OnEndingSignal(int signal) {
    RestoreTerminalModes();
    raise(signal);  // the handler was reset on entry: now the default action
}

void RestoreAtExit() { EndTerminalRun(); }

// Installed before the program runs. A signal the tool was started with
// ignored (nohup's SIGHUP) stays ignored.
__attribute__((constructor)) void InstallEndingHandlers() {
    atexit(RestoreAtExit);
    for (int signal : EndingSignals) {
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void dos::Terminate(uint8_t exitCode) {
    Trace("int21 ah=4c al=%02x", exitCode);
    EndTerminalRun();
    fflush(nullptr);
    _exit(exitCode);
}
