// Host backend: the terminal that stands in for the PC's screen and keyboard.
// Only the backend's own terminal plumbing may live here.
#pragma once

// The file descriptor of the terminal: the first of standard output, standard
// error and standard input that is one, or -1 when every standard handle is
// redirected (then nothing is shown anywhere).
int TerminalFd();
// The terminal turns a line feed into a new line at the start of the row.
bool TerminalEndsLines();
// Raw, non-blocking keyboard for the BIOS key calls; the terminal's own
// line editing and echo for DOS buffered input.
void TerminalRawMode();
void TerminalLineMode();
// Puts the terminal back as the tool found it (modes, attributes, pending
// output flushed), for a child program or the end; safe to call more than
// once.
void RestoreTerminal();
// The same at the end of the run, which also ends a row the cursor stopped
// in the middle of, so that the shell's prompt starts on its own row.
void EndTerminalRun();
// The same for a process that a fault or a signal ends: only the modes and
// the colours, with calls that are safe inside a signal handler; cells not
// yet shown are lost.
void RestoreTerminalModes();
