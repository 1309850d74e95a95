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
LineString HeldInput;
LineString Result;
void (*PreviousCleanup)();
bool CleanupInstalled;

void Delete(StringRef name) {
    if (name.Length() == 0) return;
    Asciiz path;
    MakeAsciiz(name, path);
    dos::DeleteFile(path.Chars);
    name.Clear();
}

void RemoveTemporaries() {
    Delete(Result);
    Delete(HeldInput);
    if (PreviousCleanup) PreviousCleanup();
}

// A new temporary file, open for writing; false when none could be made
// (reported). The clean-up is in place before the file exists.
bool MakeTemporary(StringRef name, uint16_t& handle) {
    if (!CleanupInstalled) {
        PreviousCleanup = ExitCleanup;
        ExitCleanup = RemoveTemporaries;
        CleanupInstalled = true;
    }
    LineString directory;
    TempDirectory(Text(), directory);
    name.Clear();
    if (MakeTempFile(directory, name, handle)) return true;
    ShowMessage(MessageCannotCreateTemp, directory);
    return false;
}

// --- The window over both files ---

constexpr uint16_t WindowSize = 512;

struct Line {
    uint32_t Start;
    uint32_t End;  // after its line feed, or the files' end
    bool Changed;

    bool Empty() const { return Start == End; }
};

uint16_t Handles[2];  // the source, the result
char* Bytes[2];
uint32_t WindowStart;
uint16_t WindowLength;
uint32_t Size;
bool Failed;

void Fill(uint32_t offset) {
    WindowStart = offset;
    WindowLength = 0;
    uint16_t want = Size - offset < WindowSize ? static_cast<uint16_t>(Size - offset) : WindowSize;
    for (unsigned file = 0; file < 2; ++file) {
        uint32_t at;
        uint16_t got;
        if (dos::SeekFile(Handles[file], dos::SeekFromStart, static_cast<int32_t>(offset), at) != dos::ErrorNone ||
            dos::ReadFile(Handles[file], Bytes[file], want, got) != dos::ErrorNone || got != want) {
            Failed = true;
            return;
        }
    }
    WindowLength = want;
}

// The byte at an offset below Size of the source (0) or the result (1).
char ByteAt(unsigned file, uint32_t offset) {
    if (offset - WindowStart >= WindowLength) Fill(offset);
    return Failed ? '\n' : Bytes[file][offset - WindowStart];
}

Line LineAt(uint32_t start) {
    Line line{start, start, false};
    while (line.End < Size && !Failed) {
        char c = ByteAt(0, line.End);
        if (c != ByteAt(1, line.End)) line.Changed = true;
        ++line.End;
        if (c == '\n') break;
    }
    return line;
}

// --- Writing ---

void Write(Text text) { WriteText(OutputFile, text); }

// The lines from `from` up to `to` of one file, each after the prefix; a
// last line without a line feed is marked as diff marks it.
void WriteLines(char prefix, unsigned file, uint32_t from, uint32_t to) {
    bool lineStart = true;
    for (uint32_t at = from; at < to && !Failed;) {
        if (lineStart) WriteChar(OutputFile, prefix);
        ByteAt(file, at);
        if (Failed) return;
        const char* bytes = Bytes[file] + (at - WindowStart);
        uint32_t room = WindowStart + WindowLength - at;
        if (to - at < room) room = to - at;
        uint16_t count = 0;
        lineStart = false;
        while (count < room && !lineStart) lineStart = bytes[count++] == '\n';
        WriteBytes(OutputFile, bytes, count);
        at += count;
    }
    if (to == Size && ByteAt(file, Size - 1) != '\n') Write(Text("\n\\ No newline at end of file\n"));
}

// "-5" for one line, "-5,3" for more.
void WriteRange(char sign, uint32_t first, uint32_t count) {
    LineString range;
    range.Clear();
    AppendChar(range, sign);
    AppendDecimal(range, static_cast<int32_t>(first));
    if (count != 1) {
        AppendChar(range, ',');
        AppendDecimal(range, static_cast<int32_t>(count));
    }
    Write(range);
}

void WriteHunks(Text label) {
    uint32_t at = 0;
    uint32_t number = 1;  // the number of the line at `at`
    Line previous{0, 0, false};
    bool headed = false;
    for (;;) {
        Line line = LineAt(at);
        if (Failed || line.Empty()) return;
        if (!line.Changed) {
            previous = line;
            at = line.End;
            ++number;
            continue;
        }
        // The line before is unchanged: it is the hunk's first.
        uint32_t first = number > 1 ? previous.Start : line.Start;
        uint32_t firstNumber = number > 1 ? number - 1 : number;
        Line last = line;
        uint32_t lastNumber = number;
        Line scan = line;
        uint32_t scanNumber = number;
        for (unsigned unchanged = 0; unchanged < 3;) {
            Line next = LineAt(scan.End);
            if (next.Empty()) break;
            ++scanNumber;
            if (next.Changed) {
                last = next;
                lastNumber = scanNumber;
                unchanged = 0;
            } else {
                ++unchanged;
            }
            scan = next;
        }
        Line after = LineAt(last.End);
        bool trailing = !after.Empty();
        uint32_t end = trailing ? after.End : last.End;
        uint32_t count = lastNumber + (trailing ? 1 : 0) - firstNumber + 1;
        if (Failed) return;
        if (!headed) {
            Write(Text("--- a/"));
            Write(label);
            Write(Text("\n+++ b/"));
            Write(label);
            Write(Text("\n"));
            headed = true;
        }
        Write(Text("@@ "));
        WriteRange('-', firstNumber, count);
        Write(Text(" "));
        WriteRange('+', firstNumber, count);
        Write(Text(" @@\n"));
        for (uint32_t o = first; o < end && !Failed;) {
            Line here = LineAt(o);
            if (!here.Changed) {
                WriteLines(' ', 0, here.Start, here.End);
                o = here.End;
                continue;
            }
            uint32_t runEnd = here.End;
            while (runEnd < end) {
                Line more = LineAt(runEnd);
                if (!more.Changed) break;
                runEnd = more.End;
            }
            WriteLines('-', 0, o, runEnd);
            WriteLines('+', 1, o, runEnd);
            o = runEnd;
        }
        previous = trailing ? after : last;
        at = end;
        number = lastNumber + (trailing ? 2 : 1);
    }
}

uint32_t SizeOf(uint16_t handle) {
    uint32_t size = 0;
    if (dos::SeekFile(handle, dos::SeekFromEnd, 0, size) != dos::ErrorNone) Failed = true;
    return size;
}

}  // namespace

uint8_t HoldStandardInput(StringRef name) {
    name.Clear();
    uint16_t handle;
    if (!MakeTemporary(HeldInput, handle)) return 4;
    char block[WindowSize];
    for (;;) {
        uint16_t got, put;
        if (dos::ReadFile(0, block, sizeof block, got) != dos::ErrorNone) {
            dos::CloseFile(handle);
            Delete(HeldInput);
            ShowCommonMessage(18, DisplayName(Text()));
            return 4;
        }
        if (got == 0) break;
        if (dos::WriteFile(handle, block, got, put) != dos::ErrorNone || put != got) {
            dos::CloseFile(handle);
            ShowMessage(MessageWriteError, HeldInput);
            Delete(HeldInput);
            return 4;
        }
    }
    dos::CloseFile(handle);
    CopyString(name, HeldInput);
    return 0;
}

void ReleaseStandardInput() { Delete(HeldInput); }

uint8_t ShowDiff(Text source, Text label) {
    uint16_t handle;
    if (!MakeTemporary(Result, handle)) return 4;
    TextFile result{};
    AttachText(result, Result, handle);
    bool made = PassSourceInto(source, result);
    handle = DetachText(result);
    if (TakeTextError(result) != 0) {
        made = false;
        ShowMessage(MessageWriteError, Result);
    }
    Handles[1] = handle;
    Asciiz path;
    MakeAsciiz(source, path);
    uint8_t code = 0;
    if (!made) {
        code = 4;
    } else if (OpenFileForReading(path.Chars, Handles[0]) != dos::ErrorNone) {
        ShowCommonMessage(16, source);
        code = 3;
    } else {
        Failed = false;
        Size = SizeOf(Handles[0]);
        if (SizeOf(Handles[1]) != Size) {
            // The source is not what the pass read.
            ShowMessage(MessageChangedMeanwhile, label);
            code = 4;
        } else {
            Bytes[0] = static_cast<char*>(heap::Allocate(2 * WindowSize));
            Bytes[1] = Bytes[0] + WindowSize;
            WindowStart = 0;
            WindowLength = 0;
            WriteHunks(label);
            heap::Release(Bytes[0], 2 * WindowSize);
            if (Failed) {
                ShowCommonMessage(18, label);
                code = 4;
            }
        }
        dos::CloseFile(Handles[0]);
    }
    dos::CloseFile(Handles[1]);
    Delete(Result);
    return code;
}
