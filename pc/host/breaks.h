// Host backend: Ctrl-C (SIGINT), and the signals that ask a program to end,
// as the DOS side sees them. SIGINT stands for
// Ctrl-Break: it calls the program's INT 1Bh routine when one is installed
// and is ignored otherwise; and like DOS's own Ctrl-C check it ends buffered
// keyboard input. Only the hand-over between the SIGINT handler and the
// services that wait may live here.
#pragma once

// DOS buffered input (0Ah) calls BeginInputWait before it waits for a line,
// and asks BreakArrivedDuringInput whenever its wait is interrupted (a read
// that fails with EINTR): true means SIGINT arrived since BeginInputWait,
// whatever INT 1Bh holds, and the input then ends the program with exit code
// 255 through dos::Terminate, as DOS's Ctrl-C check does.
void BeginInputWait();
bool BreakArrivedDuringInput();

// SIGTERM, SIGHUP and SIGQUIT end a tool as a break does, so that its exit
// removes its temporary files and restores the terminal: while the program
// has a routine on INT 1Bh, the signal is recorded and handed to it, and
// true is returned; dos::Terminate then ends the process by that signal, with
// its default action, so that the parent sees it. Without a routine the
// signal takes its usual course at once (false).
bool RouteEndingSignal(int signal);
// The signal RouteEndingSignal handed on, or 0.
int RoutedEndingSignal();

// How many times SIGINT (or an ending signal) has called the program's INT
// 1Bh routine. A blocking
// call that SIGINT interrupts returns to its caller when this count moved, so
// that the program reaches its next break check; otherwise it waits on.
unsigned BreaksRouted();
