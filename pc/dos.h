// DOS services (INT 21h) as the runtime calls them: file handles, directory
// search, the current directory, the date, country data, buffered keyboard
// input, child programs, memory blocks, interrupt vectors and termination.
// Paths are ASCIIZ in DOS form (drive letters, backslashes). Every routine that
// DOS can fail returns the DOS error code (0 for success), as carry and AX do.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "capacity.h"

namespace dos {

// DOS error codes the runtime tells apart.
enum : uint16_t {
    ErrorNone = 0,
    ErrorFileNotFound = 2,
    ErrorPathNotFound = 3,
    ErrorTooManyFiles = 4,
    ErrorAccessDenied = 5,
    ErrorInvalidHandle = 6,
    ErrorNotEnoughMemory = 8,
    ErrorBadFormat = 11,
    ErrorInvalidAccess = 12,
    ErrorInvalidDrive = 15,
    ErrorNoMoreFiles = 18,
    ErrorDriveNotReady = 21,
    ErrorFileExists = 80,
    // The reader of a pipe has gone (a host's pipe; DOS has none).
    ErrorBrokenPipe = 109,
};

// Access modes of OpenFile (AL of function 3Dh).
enum : uint8_t { AccessRead = 0, AccessWrite = 1, AccessReadWrite = 2 };

// Origins of SeekFile (AL of function 42h).
enum : uint8_t { SeekFromStart = 0, SeekFromCurrent = 1, SeekFromEnd = 2 };

// Attribute bits of directory entries and of search masks.
enum : uint8_t {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrVolume = 0x08,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
};

// The disk transfer area that find first fills and find next continues from.
// Reserved is DOS's own state between the calls; the name is ASCIIZ. Packed,
// since DOS lays the fields out without gaps.
struct [[gnu::packed]] SearchRecord {
    uint8_t Reserved[21];
    uint8_t Attribute;
    uint16_t Time;  // packed DOS time
    uint16_t Date;  // packed DOS date
    uint32_t Size;
    char Name[PathCapacity(12) + 1];
};
static_assert(offsetof(SearchRecord, Attribute) == 21 && offsetof(SearchRecord, Time) == 22 &&
                  offsetof(SearchRecord, Date) == 24 && offsetof(SearchRecord, Size) == 26 &&
                  offsetof(SearchRecord, Name) == 30,
              "the search record has the layout of DOS's disk transfer area");

uint16_t OpenFile(const char* path, uint8_t access, uint16_t& handle);                // 3Dh
uint16_t CreateFile(const char* path, uint8_t attributes, uint16_t& handle);          // 3Ch
uint16_t CreateNewFile(const char* path, uint8_t attributes, uint16_t& handle);       // 5Bh
uint16_t ReadFile(uint16_t handle, void* buffer, uint16_t count, uint16_t& done);     // 3Fh
uint16_t WriteFile(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done);  // 40h
uint16_t CloseFile(uint16_t handle);                                                   // 3Eh
uint16_t DeleteFile(const char* path);                                                 // 41h
uint16_t RenameFile(const char* from, const char* to);                                 // 56h
uint16_t SeekFile(uint16_t handle, uint8_t origin, int32_t offset, uint32_t& position);  // 42h

// 44h, AL = 0: the device information word of a handle. Bit 7 marks a
// device rather than a file; for a device, bits 0 and 1 the console's input
// and output.
enum : uint16_t { DeviceIsCharacter = 0x80, DeviceConsoleInput = 0x01, DeviceConsoleOutput = 0x02 };
uint16_t DeviceInformation(uint16_t handle, uint16_t& information);

uint16_t FindFirst(const char* pattern, uint8_t attributes, SearchRecord& record);    // 4Eh
uint16_t FindNext(SearchRecord& record);                                               // 4Fh

uint8_t CurrentDrive();                                               // 19h: 0 is A:
// 47h: the current directory of a drive (0 the current drive, 1 A:, ...),
// without drive and leading backslash, ASCIIZ into 64 bytes (host: 256).
uint16_t CurrentDirectory(uint8_t drive, char* directory);
uint16_t CreateDirectory(const char* path);                          // 39h
// 60h: the canonical form of a path (drive, root, every directory, no "." or
// "..", in DOS's upper case), ASCIIZ into TrueNameRoom bytes, so that two
// spellings of one file or directory compare equal.
const uint16_t TrueNameRoom = PathCapacity(127) + 1;
uint16_t TrueName(const char* path, char* canonical);

struct Date {
    uint16_t Year;
    uint8_t Month;
    uint8_t Day;
    uint8_t DayOfWeek;
};
Date GetDate();  // 2Ah

// 38h with AL = 0: the 34-byte country block of the current country and its
// code (BX). Fails when DOS has no country data.
uint16_t GetCountryInfo(uint8_t (&info)[34], uint16_t& country);

// 0Ah: byte 0 of the buffer holds the room DOS may fill, carriage return
// included; DOS stores the count typed in byte 1 and the characters from byte 2.
// A break (Ctrl-C or Ctrl-Break) ends it at once with an empty line.
void BufferedInput(uint8_t* buffer);
// For the Ctrl-Break routine, which may run while BufferedInput waits in
// DOS: makes that wait end now, as a break does.
void EndLineInput();

// 4Bh, AL = 0: load and run a program with a command tail (length byte, then
// the characters) and the program's own environment; returns when it has ended.
uint16_t Execute(const char* program, const uint8_t* commandTail);
// 4Dh: the exit code of the last child in the low byte, how it ended in the
// high byte (1: by a break). Read once after the child, so that it can be
// asked again.
enum : uint8_t { ChildEndedByBreak = 1 };
uint16_t ChildExitCode();

// 4Ah: resize the memory block at a segment to a number of paragraphs.
uint16_t ResizeMemory(uint16_t segment, uint16_t paragraphs);

// A far address: what an interrupt vector holds.
struct FarPointer {
    uint16_t Offset;
    uint16_t Segment;
};
typedef void (*InterruptRoutine)();
FarPointer GetInterruptVector(uint8_t vector);                   // 35h
void SetInterruptVector(uint8_t vector, FarPointer address);     // 25h
// The far address under which a routine of the program can be installed.
FarPointer RoutineAddress(InterruptRoutine routine);
// While a child runs, the Ctrl-Break vector holds this handler: it notes the
// break and passes it on to the handler the program found at its start, so
// that the child sees it as it would have; TakeChildBreak tells whether one
// was noted since it was last asked.
FarPointer ChildBreakWatch();
bool TakeChildBreak();

[[noreturn]] void Terminate(uint8_t exitCode);  // 4Ch

}  // namespace dos
