// Host backend: SIGINT as Ctrl-Break and as DOS's Ctrl-C check, and the
// signals that ask a program to end taken the same way. Only the SIGINT
// handler and what it and the ending signals hand over to waiting services
// may live here.
#include "breaks.h"

#include <signal.h>

#include "vectors.h"

namespace {

volatile sig_atomic_t InputBreak = 0;
volatile sig_atomic_t Routed = 0;
volatile sig_atomic_t EndingSignal = 0;

void OnInterrupt(int) {
    InputBreak = 1;
    // The program's break routine only records the break, so calling it from
    // the handler is safe; the program acts on it at its next check.
    if (dos::InterruptRoutine routine = InstalledRoutine(0x1B)) {
        Routed = Routed + 1;
        routine();
    }
}

// Installed before the program runs, so that SIGINT never kills a tool: while
// INT 1Bh holds the BIOS's handler the signal does nothing. A handler rather
// than SIG_IGN, because a child program must get Ctrl-C as usual, and exec
// resets handlers but keeps ignored signals ignored. No SA_RESTART: a blocking
// read must return with EINTR. A tool started with SIGINT ignored (a
// background job) leaves it ignored.
__attribute__((constructor)) void InstallInterruptHandler() {
    struct sigaction current;
    if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

bool RouteEndingSignal(int signal) {
    dos::InterruptRoutine routine = InstalledRoutine(0x1B);
    if (!routine) return false;
    if (!EndingSignal) EndingSignal = signal;
    InputBreak = 1;
    Routed = Routed + 1;
    routine();
    return true;
}

int RoutedEndingSignal() { return EndingSignal; }

void BeginInputWait() { InputBreak = 0; }

bool BreakArrivedDuringInput() { return InputBreak != 0; }

unsigned BreaksRouted() { return static_cast<unsigned>(Routed); }
