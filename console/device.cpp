// The ScreenDevice: output buffers go to the screen writer whole, input is
// one line at a time through DOS buffered keyboard input.
#include "console/device.h"

#include "console/screen.h"
#include "console/writer.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/frame.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/psp.h"

namespace {

constexpr uint16_t StreamCapacity = 255;

// Output: a count byte in front of the characters makes the buffer a counted
// string for the writer.
constexpr uint16_t OutputBufferSize = 256;
constexpr uint16_t OutputLead = 1;

// Input, in the layout of DOS function 0Ah: the room DOS may fill (carriage
// return included), the count typed, then up to 254 characters, the carriage
// return, and the line feed the device adds.
constexpr uint8_t LineRoom = 255;
constexpr uint16_t InputLead = 2;
constexpr uint16_t InputBufferSize = InputLead + 254 + 2;

constexpr char LineFeed = 0x0A;

constexpr uint8_t StandardOutputHandle = 1;
// The system file table entry DOS opens for the console at boot.
constexpr uint8_t ConsoleFileEntry = 1;

// Handle 1's own job file table entry while a line read has it swapped.
bool EchoSwapped;
uint8_t SavedEntry;

uint8_t* Block(TextFile& stream) {
    uint16_t lead = stream.Mode == TextMode::Input ? InputLead : OutputLead;
    return reinterpret_cast<uint8_t*>(stream.Buffer) - lead;
}

void ReadLine(TextFile& stream) {
    uint8_t* line = Block(stream);
    // DOS echoes the typed line to standard output; pointing handle 1 at the
    // console for the call keeps the echo on the screen and out of a file.
    SavedEntry = psp::HandleEntry(StandardOutputHandle);
    EchoSwapped = true;
    psp::SetHandleEntry(StandardOutputHandle, ConsoleFileEntry);
    dos::BufferedInput(line);
    uint8_t typed = line[1];
    line[InputLead + typed + 1] = LineFeed;
    stream.End = static_cast<uint16_t>(typed + 2);
    stream.Position = 0;
    EndLineEcho();
    CheckBreak();

    // DOS moved the hardware cursor while it echoed; the writer's cursor
    // follows, and goes below the line the user ended with Enter.
    uint16_t column, row;
    GetBiosCursor(column, row);
    CursorCell = static_cast<uint16_t>(ScreenColumns * (row - 1) + column - 1);
    CursorColumn = static_cast<uint16_t>(column - 1);
    ScreenWrite(Text("\n"));
}

// Where names are marked, the text between the marks is one name, which the
// backend gives its screen form before it is written. A name may be cut by
// the end of a buffer, or by a line's end when the line was cut.
[[maybe_unused]] LineString MarkedName;
[[maybe_unused]] bool InName;

[[maybe_unused]] void WriteName() {
    ScreenFormOfName(MarkedName);
    ScreenWrite(MarkedName);
    MarkedName.Clear();
    InName = false;
}

[[maybe_unused]] void WriteMarkedNames(Text text) {
    unsigned from = 0;
    for (unsigned i = 0; i < text.Length; ++i) {
        char c = text.Chars[i];
        if (InName) {
            if (c == NameCloses || c == '\r' || c == '\n') {
                WriteName();
                from = c == NameCloses ? i + 1 : i;
            } else {
                AppendChar(MarkedName, c);
                from = i + 1;
            }
        } else if (c == NameOpens || c == ListedNameOpens) {
            ScreenWrite(Text(text.Chars + from, static_cast<uint8_t>(i - from)));
            InName = true;
            MarkedName.Clear();
            from = i + 1;
        }
    }
    if (from < text.Length) ScreenWrite(Text(text.Chars + from, static_cast<uint8_t>(text.Length - from)));
}

}  // namespace

void EndLineEcho() {
    if (!EchoSwapped) return;
    psp::SetHandleEntry(StandardOutputHandle, SavedEntry);
    EchoSwapped = false;
}

void AssignScreen(TextFile& stream) {
    // An earlier binding is closed, as when opening, so that its file or
    // buffers are not lost.
    CloseText(stream);
    stream.Mode = TextMode::Closed;
    stream.BufferSize = StreamCapacity;
    stream.Position = 0;
    stream.End = 0;
    stream.Buffer = nullptr;
    stream.OpenHandler = ScreenOpen;
    stream.InOutHandler = ScreenInOut;
    stream.FlushHandler = ScreenInOut;
    stream.CloseHandler = ScreenClose;
    stream.PendingError = 0;
    stream.Name.Clear();
}

uint16_t ScreenOpen(TextFile& stream) {
    bool input = stream.Mode == TextMode::Input;
    uint8_t* block = static_cast<uint8_t*>(heap::Allocate(input ? InputBufferSize : OutputBufferSize));
    // The frame's out-of-memory hook ends the program; only without it can the
    // request come back empty.
    if (!block) return dos::ErrorNotEnoughMemory;
    if (input) {
        block[0] = LineRoom;
        block[1] = 0;
        stream.Buffer = reinterpret_cast<char*>(block + InputLead);
    } else {
        stream.Buffer = reinterpret_cast<char*>(block + OutputLead);
    }
    return 0;
}

uint16_t ScreenInOut(TextFile& stream) {
    if (stream.Mode != TextMode::Input) {
        if (stream.Position != 0) {
            Block(stream)[0] = static_cast<uint8_t>(stream.Position);
            if constexpr (NamesMarked)
                WriteMarkedNames(Text(stream.Buffer, static_cast<uint8_t>(stream.Position)));
            else
                ScreenWrite(Text(stream.Buffer, static_cast<uint8_t>(stream.Position)));
            stream.Position = 0;
            CheckBreak();
        }
    } else if (stream.End == 0) {
        ReadLine(stream);
    } else if (stream.Position >= stream.End) {
        // The line is used up: the next read waits for a new one.
        stream.Position = 0;
        stream.End = 0;
    }
    return 0;
}

uint16_t ScreenClose(TextFile& stream) {
    bool input = stream.Mode == TextMode::Input;
    heap::Release(Block(stream), input ? InputBufferSize : OutputBufferSize);
    stream.Buffer = nullptr;
    return 0;
}
