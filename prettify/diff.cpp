// Unified diffs for a check. The source and its result have the same length
// and their line ends at the same places, so one offset names a line in
// both: a window holds the same bytes of each, and a line is changed when
// the two differ in it. A hunk is a run of changes that at most two
// unchanged lines part, with one line of context on each side; it is found
// by reading ahead, and its lines are read again to be written, the changed
// ones of a run first as they were, then as they become.
#include "prettify/diff.h"

#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/tempfile.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "prettify/rewrite.h"

namespace {

enum : uint16_t {
    MessageCannotCreateTemp = 5,
    MessageWriteError = 19,
    MessageChangedMeanwhile = 38,
};

// --- Temporary files ---

// Standard input held, and a result being compared: both go at the end of
// the run, whatever ends it.
enum : uint8_t { HeldInput, Result };
String<PathCapacity(79)> Temporaries[2];
void (*PreviousCleanup)();
bool CleanupInstalled;

void Delete(uint8_t which) {
    if (Temporaries[which].Empty()) return;
    Asciiz path;
    MakeAsciiz(Temporaries[which], path);
    dos::DeleteFile(path.Chars);
    Temporaries[which].Clear();
}

void RemoveTemporaries() {
    Delete(Result);
    Delete(HeldInput);
    if (PreviousCleanup) PreviousCleanup();
}

// A new temporary file, open for writing; false when none could be made
// (reported). The clean-up is in place before the file exists.
bool MakeTemporary(uint8_t which, uint16_t& handle) {
    if (!CleanupInstalled) {
        PreviousCleanup = ExitCleanup;
        ExitCleanup = RemoveTemporaries;
        CleanupInstalled = true;
    }
    LineString directory;
    TempDirectory(Text(), directory);
    Temporaries[which].Clear();
    if (MakeTempFile(directory, Temporaries[which], handle)) return true;
    ShowNameMessage(MessageCannotCreateTemp, directory);
    return false;
}

// --- The window over both files ---

constexpr uint16_t WindowSize = 512;

uint16_t Handles[2];  // the source, the result
char* Bytes[2];
uint32_t WindowStart;
uint16_t WindowLength;
uint32_t Size;
bool Failed;

// The byte at an offset below Size of the source (0) or the result (1).
char ByteAt(uint8_t file, uint32_t offset) {
    if (offset - WindowStart >= WindowLength) {
        WindowStart = offset;
        WindowLength = Size - offset < WindowSize ? static_cast<uint16_t>(Size - offset) : WindowSize;
        for (uint8_t each = 0; each < 2; ++each) {
            uint32_t at;
            uint16_t got;
            if (dos::SeekFile(Handles[each], dos::SeekFromStart, static_cast<int32_t>(offset), at) != dos::ErrorNone ||
                dos::ReadFile(Handles[each], Bytes[each], WindowLength, got) != dos::ErrorNone || got != WindowLength)
                Failed = true;
        }
    }
    return Failed ? '\n' : Bytes[file][offset - WindowStart];
}

// The line from `start`: LineEnd is the offset after its line feed (or the
// end; `start` itself at the end), LineChanged whether the files differ in
// it.
uint32_t LineEnd;
bool LineChanged;

void LineAt(uint32_t start) {
    LineEnd = start;
    LineChanged = false;
    while (LineEnd < Size && !Failed) {
        char c = ByteAt(0, LineEnd);
        if (c != ByteAt(1, LineEnd++)) LineChanged = true;
        if (c == '\n') return;
    }
}

// --- Writing ---

void Put(const char* text) {
    uint16_t length = 0;
    while (text[length] != 0) ++length;
    WriteBytes(OutputFile, text, length);
}

void PutNumber(uint32_t number) {
    char digits[10];
    uint8_t first = sizeof digits;
    do {
        digits[--first] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    WriteBytes(OutputFile, digits + first, static_cast<uint16_t>(sizeof digits - first));
}

// The lines from `from` up to `to` of one file, each after the prefix; a
// last line without a line feed is marked as diff marks it.
void WriteLines(char prefix, uint8_t file, uint32_t from, uint32_t to) {
    bool lineStart = true;
    for (uint32_t at = from; at < to; ++at) {
        char c = ByteAt(file, at);
        if (lineStart) WriteChar(OutputFile, prefix);
        WriteChar(OutputFile, c);
        lineStart = c == '\n';
    }
    if (!lineStart && to == Size) Put("\n\\ No newline at end of file\n");
}

// The name in the headers.
const char* LabelChars;
uint8_t LabelLength;

[[gnu::noinline]] void WriteHunks() {
    uint32_t at = 0;
    uint32_t before = 0;  // the line before `at`
    uint32_t number = 1;  // the number of the line at `at`
    bool headed = false;
    for (;;) {
        LineAt(at);
        if (LineEnd == at) return;
        if (!LineChanged) {
            before = at;
            at = LineEnd;
            ++number;
            continue;
        }
        // The hunk: the line before, the changes that at most two unchanged
        // lines part, and the line after the last of them.
        uint32_t first = number > 1 ? before : at;
        uint32_t firstNumber = number > 1 ? number - 1 : 1;
        uint32_t end = LineEnd;
        uint32_t lines = number - firstNumber + 1;
        uint32_t count = lines;
        for (uint8_t unchanged = 0; unchanged < 3;) {
            uint32_t next = LineEnd;
            LineAt(next);
            if (LineEnd == next) break;
            ++lines;
            unchanged = LineChanged ? 0 : static_cast<uint8_t>(unchanged + 1);
            if (unchanged < 2) {
                end = LineEnd;
                count = lines;
            }
        }
        if (!headed) {
            // The headers are text, with the name as the host names it;
            // the rest is the files' bytes.
            StreamCarriesData(OutputFile, false);
            for (const char* side = "-+"; *side; ++side) {
                Put(*side == '-' ? "--- a/" : "+++ b/");
                WriteName(OutputFile, Text(LabelChars, LabelLength));
                Put("\n");
            }
            StreamCarriesData(OutputFile, true);
            headed = true;
        }
        // "@@ -5,3 +5,3 @@", a range of one line without its count.
        Put("@@");
        for (uint8_t side = 0; side < 2; ++side) {
            Put(side == 0 ? " -" : " +");
            PutNumber(firstNumber);
            if (count == 1) continue;
            Put(",");
            PutNumber(count);
        }
        Put(" @@\n");
        for (uint32_t line = first; line < end && !Failed;) {
            LineAt(line);
            uint32_t run = LineEnd;
            if (!LineChanged) {
                WriteLines(' ', 0, line, run);
            } else {
                // A run of changed lines, first as they were.
                while (run < end && LineChanged) {
                    LineAt(run);
                    if (LineChanged) run = LineEnd;
                }
                WriteLines('-', 0, line, run);
                WriteLines('+', 1, line, run);
            }
            line = run;
        }
        at = end;
        number = firstNumber + count;
    }
}

uint32_t SizeOf(uint16_t handle) {
    uint32_t size = 0;
    if (dos::SeekFile(handle, dos::SeekFromEnd, 0, size) != dos::ErrorNone) Failed = true;
    return size;
}

// Standard input copied to a temporary file; false when that fails
// (reported).
bool HoldStandardInput() {
    uint16_t handle;
    if (!MakeTemporary(HeldInput, handle)) return false;
    char block[WindowSize];
    uint16_t got, put;
    uint16_t error;
    do {
        error = dos::ReadFile(0, block, sizeof block, got);
        if (error == dos::ErrorNone && got != 0) {
            error = dos::WriteFile(handle, block, got, put);
            if (put != got) error = TextErrorDiskFull;
        }
    } while (error == dos::ErrorNone && got != 0);
    dos::CloseFile(handle);
    if (error == dos::ErrorNone) return true;
    ShowNameMessage(MessageWriteError, Temporaries[HeldInput]);
    return false;
}

// The source's result in a temporary file, its handle in Handles[1]; false
// when it could not be made whole (reported).
[[gnu::noinline]] bool MakeResult(Text source) {
    uint16_t handle;
    if (!MakeTemporary(Result, handle)) return false;
    TextFile result{};
    AttachText(result, Temporaries[Result], handle);
    bool made = PassSourceInto(source, result);
    Handles[1] = DetachText(result);
    if (TakeTextError(result) == 0) return made;
    ShowNameMessage(MessageWriteError, Temporaries[Result]);
    return false;
}

[[gnu::noinline]] bool OpenSource(Text source) {
    Asciiz path;
    MakeAsciiz(source, path);
    return OpenFileForReading(path.Chars, Handles[0]) == dos::ErrorNone;
}

// The diff of a source that differs from its result; false when it failed
// (reported).
bool ShowDiff(Text source) {
    Failed = !MakeResult(source);
    Text label(LabelChars, LabelLength);
    if (!Failed && !OpenSource(source)) {
        ShowCommonNameMessage(16, label);
        Failed = true;
    } else if (!Failed) {
        Size = SizeOf(Handles[0]);
        if (SizeOf(Handles[1]) != Size) {
            // The source is no longer what the pass read.
            ShowNameMessage(MessageChangedMeanwhile, label);
            Failed = true;
        } else {
            Bytes[0] = static_cast<char*>(heap::Allocate(2 * WindowSize));
            Bytes[1] = Bytes[0] + WindowSize;
            WindowStart = 0;
            WindowLength = 0;
            WriteHunks();
            StreamCarriesData(OutputFile, false);
            heap::Release(Bytes[0], 2 * WindowSize);
            if (Failed) ShowCommonNameMessage(18, label);
        }
        dos::CloseFile(Handles[0]);
    }
    dos::CloseFile(Handles[1]);
    Delete(Result);
    return !Failed;
}

}  // namespace

uint8_t DiffSource(Text name, uint8_t& failureCode) {
    LabelChars = name.Chars;
    LabelLength = name.Length;
    Text source = name;
    if (name.Empty()) {
        LabelChars = "-";
        LabelLength = 1;
        failureCode = 4;
        if (!HoldStandardInput()) {
            Delete(HeldInput);
            return SourceFailed;
        }
        source = Temporaries[HeldInput];
    }
    uint8_t outcome = PassSource(source, false, failureCode);
    if (outcome == SourceDiffers && !ShowDiff(source)) {
        failureCode = 4;
        outcome = SourceFailed;
    }
    Delete(HeldInput);
    return outcome;
}
