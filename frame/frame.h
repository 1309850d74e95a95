// The program frame: start-up in counted stages, the Ctrl-Break handler, the
// out-of-memory hook, country data, the two output texts, and ExitProgram,
// the one way a tool ends.
#pragma once

#include <stdint.h>

#include "frame/strings.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "frame/textfile.h"

// How far start-up has come: 0 begun, 1 handlers installed, 2 database
// located, 3 complete. It only grows.
extern uint16_t FrameStage;

// The 34-byte country block of DOS function 38h and the country code (0 when
// DOS knows none). The suite reads four fields, through the accessors below.
extern uint8_t CountryInfo[34];
extern uint16_t CountryCode;
enum class DateOrder : uint8_t { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };
uint16_t CountryDateFormat();  // word at 00h
char CountryDateSeparator();   // 0Bh
char CountryTimeSeparator();   // 0Dh
bool CountryUses24HourClock(); // byte at 11h: 0 is the 12-hour clock

extern TextFile OutputFile;   // a tool's results
extern TextFile MessageFile;  // every message
extern bool Interactive;      // standard input and output are both the console

extern String<79> ProgramName;     // lower-cased tool name, the message prefix
extern String<79> MessageSection;  // the database section being read
extern String<PathCapacity(8)> ProgramFileName;  // the program's file name, lower case
extern String<79> PagePrompt;

void StartTool(Text name);
void InitFrame();
void SetProgramName(Text name);
void LoadCountryInfo();
// Handle h (0 to 2) is the console: its job file table entry holds 1.
bool HandleIsConsole(uint8_t handle);
[[noreturn]] void ExitProgram(uint16_t code);
// Something the run needed was missing (its message database): it ends with
// exit code 3 where it would end with 0.
extern bool SuccessDenied;
// Run once by ExitProgram before anything else, for a file that must not
// outlive the run whatever ends it (a capture's output being read); null
// when there is none.
extern void (*ExitCleanup)();

// Ctrl-Break is recorded by the handler and acted on here, at safe points
// (after the DOS and BIOS calls of the stream handlers and the writer, per
// block of input, in the pager's and dialogue's loops, after a child
// program): the break vector is restored, the speaker silenced, and the
// program ends with exit code 255. The stack's bounds are checked there too.
void CheckBreak();

// What INT 1Bh held before the frame installed BreakHandler there; a child
// program runs with it (RunProgram exchanges the two).
extern dos::FarPointer SavedBreakVector;
void BreakHandler();
heap::HookAnswer HeapErrorHandler(uint16_t size);
