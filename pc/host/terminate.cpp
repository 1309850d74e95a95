// Host backend: the end of the process (INT 21h 4Ch) and every other way it
// can end, each of which puts the terminal back first. Only those may live
// here.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "breaks.h"
#include "pc/dos.h"
#include "terminal.h"
#include "textout.h"
#include "trace.h"

namespace {

// Signals that end the process: the terminal is restored, then the signal
// takes the course it would have taken without the tool's handler, so that
// whoever waits sees how the tool ended and a crash handler installed before
// (a sanitizer's, which reports the fault) still gets the signal.
constexpr int EndingSignals[] = {SIGHUP, SIGTERM, SIGQUIT, SIGPIPE, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int EndingSignalCount = sizeof EndingSignals / sizeof EndingSignals[0];

// What each of them was bound to before the tool's handler.
struct sigaction Before[EndingSignalCount];

const struct sigaction* BeforeOf(int signal) {
    for (int i = 0; i < EndingSignalCount; ++i)
        if (EndingSignals[i] == signal) return &Before[i];
    return nullptr;
}

// Asked to end rather than failed: such a signal ends the run as a break
// does, through the program's own exit.
bool AsksToEnd(int signal) { return signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT; }

void OnEndingSignal(int signal, siginfo_t* info, void* context) {
    if (AsksToEnd(signal) && RouteEndingSignal(signal)) return;
    RestoreTerminalModes();
    const struct sigaction* before = BeforeOf(signal);
    if (!before) return;
    sigaction(signal, before, nullptr);
    // The handler before gets the fault's own details (its report names the
    // faulting address and the code). One that returns has dealt with the
    // signal, and stays bound to it.
    if (before->sa_flags & SA_SIGINFO) {
        before->sa_sigaction(signal, info, context);
        return;
    }
    if (before->sa_handler != SIG_DFL && before->sa_handler != SIG_IGN) {
        before->sa_handler(signal);
        return;
    }
    raise(signal);  // now the default action
}

void RestoreAtExit() { EndTerminalRun(); }

// Installed before the program runs (after a sanitizer's runtime has bound
// its own). A signal the tool was started with ignored (nohup's SIGHUP)
// stays ignored. On the alternate stack when there is one, so that a stack
// overflow still reaches the handler.
__attribute__((constructor)) void InstallEndingHandlers() {
    atexit(RestoreAtExit);
    for (int i = 0; i < EndingSignalCount; ++i) {
        int signal = EndingSignals[i];
        if (sigaction(signal, nullptr, &Before[i]) != 0 || Before[i].sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_sigaction = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void dos::Terminate(uint8_t exitCode) {
    Trace("int21 ah=4c al=%02x", exitCode);
    FlushHeldBackText();
    EndTerminalRun();
    fflush(nullptr);
    // A run ended by a signal ends by that signal, with its default action.
    if (int signal = RoutedEndingSignal()) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(signal);
    }
    _exit(exitCode);
}
