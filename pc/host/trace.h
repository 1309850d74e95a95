// Host backend: the platform trace. When PC_TRACE names a file, every BIOS
// call, port access and DOS service the backend receives appends one line to
// it. Only the backend's own trace plumbing may live here.
//
// A line names the service, then its registers as name=value in lower-case
// hex (two digits for 8-bit registers, four for 16-bit ones, cx:dx eight),
// then its string arguments as name="text", the text as the caller passed it:
//
//   int21 ah=3d al=00 name="C:\tmp\x.txt"          DOS services (INT 21h)
//   int21 ah=56 name="old.txt" new="new.txt"
//   int21 ah=4b al=00 name="c:\command" tail="/cdir >x"
//   int2f ax=d44d bx=0000                           the multiplex interrupt
//   int16 ax=0305 bh=03 bl=00                       BIOS calls
//   out 43 b6                                       port output: port, value
//   in 61 00                                        port input: port, value read
//
// The file is opened once, in append mode, and each line is written whole
// with one write, so lines survive _exit and interleave sensibly with those
// of child programs that trace into the same file.
//
// The trace also names the moments at which a test provokes a signal: when
// PC_RAISE holds a signal number, a colon and the beginning of a line (as
// "15:int21 ah=56"), the first service whose line begins so raises that
// signal before it runs, whether or not PC_TRACE is set.
#pragma once

// printf-style; the line end is added.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
