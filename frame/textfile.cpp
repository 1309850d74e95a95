// Text file streams: the buffering, reading and writing rules every stream
// follows, whatever it is bound to, and the four handlers of streams bound to
// DOS files and handles. A device (the ScreenDevice) supplies handlers of its
// own and relies on exactly when the rules below call them.
#include "frame/textfile.h"

#include "frame/frame.h"
#include "frame/memory.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "textrules.h"

TextFile StandardInput;
TextFile StandardOutput;

namespace {

constexpr char CarriageReturn = 0x0D;
constexpr char LineFeed = 0x0A;
constexpr char EndOfFile = 0x1A;
const char LineEnd[2] = {CarriageReturn, LineFeed};

// Handles DOS opens for every program; closing one would take it from the
// command interpreter's programs as well.
constexpr uint16_t LastSystemHandle = 4;
constexpr uint16_t StandardInputHandle = 0;
constexpr uint16_t StandardOutputHandle = 1;

// --- Streams bound to DOS files and handles ---

}  // namespace

uint16_t OpenFileForReading(const char* path, uint16_t& handle) {
    uint16_t error = dos::OpenFile(path, dos::AccessRead, handle);
    if (error) return error;
    uint16_t information;
    if (dos::DeviceInformation(handle, information) == dos::ErrorNone && (information & dos::DeviceIsCharacter)) {
        dos::CloseFile(handle);
        return dos::ErrorAccessDenied;
    }
    return dos::ErrorNone;
}

namespace {

uint16_t DosOpen(TextFile& stream) {
    if (stream.Name.Empty()) {
        stream.Handle = stream.Mode == TextMode::Input ? StandardInputHandle : StandardOutputHandle;
        return 0;
    }
    Asciiz path;
    MakeAsciiz(stream.Name, path);
    switch (stream.Mode) {
    case TextMode::Input:
        return OpenFileForReading(path.Chars, stream.Handle);
    case TextMode::Append: {
        uint16_t error = dos::OpenFile(path.Chars, dos::AccessWrite, stream.Handle);
        if (error) return error;
        uint32_t end;
        error = dos::SeekFile(stream.Handle, dos::SeekFromEnd, 0, end);
        if (error) dos::CloseFile(stream.Handle);
        return error;
    }
    default:
        return dos::CreateFile(path.Chars, 0, stream.Handle);
    }
}

uint16_t DosInOut(TextFile& stream) {
    uint16_t done = 0;
    uint16_t error;
    if (stream.Mode == TextMode::Input) {
        error = dos::ReadFile(stream.Handle, stream.Buffer, stream.BufferSize, done);
        stream.Position = 0;
        stream.End = error ? 0 : done;
        CheckBreak();
        return error;
    }
    error = dos::WriteFile(stream.Handle, stream.Buffer, stream.Position, done);
    if (!error && done < stream.Position) error = TextErrorDiskFull;
    // The block is out before a break can end the program, so the exit's
    // close does not write it a second time.
    stream.Position = 0;
    CheckBreak();
    return error;
}

// Output to a DOS file stays buffered until the buffer is full or the file is
// closed; input has nothing to give back.
uint16_t DosFlush(TextFile&) { return 0; }

uint16_t DosClose(TextFile& stream) {
    if (stream.Handle <= LastSystemHandle) return 0;
    return dos::CloseFile(stream.Handle);
}

// --- The stream rules ---

// A handler's nonzero status becomes the stream's pending error.
bool Call(TextFile& stream, TextHandler handler) {
    uint16_t status = handler(stream);
    if (status) stream.PendingError = status;
    return status == 0;
}

// Whether an operation may go on: nothing happens while an error is pending,
// and a stream that is not open the right way fails as DOS fails a handle
// that is closed or opened for the other direction.
bool Ready(TextFile& stream, TextMode mode) {
    if (stream.PendingError) return false;
    if (stream.Mode == mode) return true;
    stream.PendingError = stream.Mode == TextMode::Closed ? dos::ErrorInvalidHandle : dos::ErrorAccessDenied;
    return false;
}

void Open(TextFile& stream, TextMode mode) {
    if (stream.PendingError) return;
    if (stream.Mode != TextMode::Closed) {
        CloseText(stream);
        if (stream.PendingError) return;
    }
    stream.Mode = mode;
    stream.Position = 0;
    stream.End = 0;
    if (!Call(stream, stream.OpenHandler)) {
        stream.Mode = TextMode::Closed;
        return;
    }
    if (stream.Mode == TextMode::Append) stream.Mode = TextMode::Output;
}

// The caller's characters never lie in the stream's buffer, so the
// compiler's block copy does (a string instruction on DOS, where a loop
// written out here costs several instructions a byte).
void CopyApart(char* __restrict to, const char* __restrict from, size_t count) {
    __builtin_memcpy(to, from, count);
}

// Stores characters at the position, as many at a time as the buffer has
// room for; a full buffer goes to the in-out handler. Characters enough to
// fill an empty buffer of a DOS-bound stream go to DOS where they are,
// since a copy of them would be written at once anyway.
bool Put(TextFile& stream, const char* chars, uint16_t count) {
    while (count > 0) {
        if (stream.Position == 0 && count >= stream.BufferSize && stream.InOutHandler == DosInOut) {
            char* buffer = stream.Buffer;
            stream.Buffer = const_cast<char*>(chars);
            stream.Position = count;
            bool written = Call(stream, stream.InOutHandler);
            stream.Buffer = buffer;
            stream.Position = 0;
            return written;
        }
        uint16_t room = static_cast<uint16_t>(stream.BufferSize - stream.Position);
        uint16_t part = count < room ? count : room;
        CopyApart(stream.Buffer + stream.Position, chars, part);
        stream.Position = static_cast<uint16_t>(stream.Position + part);
        chars += part;
        count = static_cast<uint16_t>(count - part);
        if (stream.Position >= stream.BufferSize && !Call(stream, stream.InOutHandler)) return false;
    }
    return true;
}

// The end of a write or read statement.
void EndStatement(TextFile& stream) {
    if (!stream.PendingError) Call(stream, stream.FlushHandler);
}

void WriteStatement(TextFile& stream, const char* chars, uint16_t count, bool lineEnd) {
    if (!Ready(stream, TextMode::Output)) return;
    if (!Put(stream, chars, count)) return;
    if (lineEnd && !Put(stream, LineEnd, 2)) return;
    EndStatement(stream);
}

// The next character without taking it; false at the end, which is the
// physical end of the stream or a 1Ah in it.
bool Peek(TextFile& stream, char& c) {
    if (stream.Position >= stream.End) {
        if (!Call(stream, stream.InOutHandler) || stream.Position >= stream.End) {
            c = EndOfFile;
            return false;
        }
    }
    c = stream.Buffer[stream.Position];
    return c != EndOfFile;
}

}  // namespace

void AssignText(TextFile& stream, Text name) {
    // The old binding's file and buffers go first, as when opening.
    CloseText(stream);
    stream.Handle = 0;
    stream.Mode = TextMode::Closed;
    stream.BufferSize = sizeof stream.OwnBuffer;
    stream.Position = 0;
    stream.End = 0;
    stream.Buffer = stream.OwnBuffer;
    stream.OpenHandler = DosOpen;
    stream.InOutHandler = DosInOut;
    stream.FlushHandler = DosFlush;
    stream.CloseHandler = DosClose;
    stream.PendingError = 0;
    uint8_t length = name.Length < stream.Name.Capacity ? name.Length : stream.Name.Capacity;
    CopyBytes(stream.Name.Chars(), name.Chars, length);
    stream.Name.SetLength(length);
}

void SetTextBuffer(TextFile& stream, char* buffer, uint16_t size) {
    // A device keeps the buffers its handlers manage.
    if (stream.OpenHandler != DosOpen || stream.Mode == TextMode::Input || size == 0) return;
    if (stream.Mode == TextMode::Output && stream.Position != 0) {
        if (stream.PendingError || !Call(stream, stream.InOutHandler)) return;
    }
    stream.Buffer = buffer;
    stream.BufferSize = size;
    stream.Position = 0;
}

void AttachText(TextFile& stream, Text name, uint16_t handle, TextMode mode) {
    AssignText(stream, name);
    stream.Handle = handle;
    stream.Mode = mode == TextMode::Input ? TextMode::Input : TextMode::Output;
}

uint16_t DetachText(TextFile& stream) {
    if (stream.Mode == TextMode::Output && stream.Position != 0 && !stream.PendingError)
        Call(stream, stream.InOutHandler);
    stream.Mode = TextMode::Closed;
    return stream.Handle;
}

void FlushText(TextFile& stream) {
    if (!Ready(stream, TextMode::Output) || stream.Position == 0) return;
    Call(stream, stream.InOutHandler);
}

void StreamCarriesData(TextFile& stream, bool data) {
    if constexpr (NamesMarked) {
        if (stream.OpenHandler != DosOpen) return;
        FlushText(stream);
        HandleCarriesData(stream.Handle, data);
    }
}

uint16_t TextHandle(const TextFile& stream) { return stream.Handle; }

bool TextIsDevice(const TextFile& stream) {
    uint16_t information;
    return dos::DeviceInformation(stream.Handle, information) == dos::ErrorNone &&
           (information & dos::DeviceIsCharacter) != 0;
}
void SetTextHandle(TextFile& stream, uint16_t handle) { stream.Handle = handle; }

void ResetText(TextFile& stream) { Open(stream, TextMode::Input); }
void RewriteText(TextFile& stream) { Open(stream, TextMode::Output); }
void AppendToText(TextFile& stream) { Open(stream, TextMode::Append); }

void CloseText(TextFile& stream) {
    if (stream.Mode == TextMode::Closed) return;
    // A pending error stops the writing of what is still buffered, as it stops
    // every operation, but never the close itself: the file must not stay
    // open, nor a device's buffers taken. The first error stays pending.
    if (stream.Mode == TextMode::Output && stream.Position != 0 && !stream.PendingError)
        Call(stream, stream.InOutHandler);
    uint16_t status = stream.CloseHandler(stream);
    if (status && !stream.PendingError) stream.PendingError = status;
    stream.Mode = TextMode::Closed;
}

void WriteText(TextFile& stream, Text text) { WriteStatement(stream, text.Chars, text.Length, false); }

void WriteBytes(TextFile& stream, const char* chars, uint16_t count) { WriteStatement(stream, chars, count, false); }

void WriteChar(TextFile& stream, char c) { WriteStatement(stream, &c, 1, false); }

void WriteDecimal(TextFile& stream, int32_t number) {
    char digits[11];  // a sign and the ten digits of 2^31
    uint16_t first = sizeof digits;
    uint32_t rest = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    do {
        digits[--first] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0) digits[--first] = '-';
    WriteStatement(stream, digits + first, static_cast<uint16_t>(sizeof digits - first), false);
}

void WriteLineEnd(TextFile& stream) { WriteStatement(stream, nullptr, 0, true); }

void WriteTextLine(TextFile& stream, Text text) { WriteStatement(stream, text.Chars, text.Length, true); }

bool AtEndOfText(TextFile& stream) {
    if (!Ready(stream, TextMode::Input)) return true;
    char c;
    return !Peek(stream, c);
}

char ReadTextChar(TextFile& stream) {
    if (!Ready(stream, TextMode::Input)) return EndOfFile;
    char c;
    // The end stays where it is: every later read finds it again.
    if (Peek(stream, c)) ++stream.Position;
    EndStatement(stream);
    return c;
}

namespace {

bool ReadLine(TextFile& stream, StringRef line, bool lineFeedEnds) {
    line.Clear();
    if (!Ready(stream, TextMode::Input)) return false;
    char c;
    if (!Peek(stream, c)) {
        EndStatement(stream);
        return false;
    }
    unsigned length = 0;
    while (Peek(stream, c)) {
        ++stream.Position;
        if (c == CarriageReturn) {
            if (Peek(stream, c) && c == LineFeed) ++stream.Position;
            break;
        }
        if (c == LineFeed && lineFeedEnds) break;
        if (length < line.Capacity) line.Raw[++length] = static_cast<uint8_t>(c);
    }
    line.SetLength(length);
    EndStatement(stream);
    return true;
}

}  // namespace

bool ReadTextLine(TextFile& stream, StringRef line) { return ReadLine(stream, line, false); }

namespace {

// Whether any of the four bytes of a word is zero.
inline bool HasZeroByte(uint32_t word) { return ((word - 0x01010101u) & ~word & 0x80808080u) != 0; }

// The first CR or 1Ah from `at` on, or `end`: four bytes at a time while
// four remain, since most of a database is passed over this way.
const char* LineStop(const char* at, const char* end) {
    while (end - at >= 4) {
        uint32_t word;
        __builtin_memcpy(&word, at, 4);
        if (HasZeroByte(word ^ 0x0D0D0D0Du) || HasZeroByte(word ^ 0x1A1A1A1Au)) break;
        at += 4;
    }
    while (at < end && *at != CarriageReturn && *at != EndOfFile) ++at;
    return at;
}

}  // namespace

bool SkipToLineStarting(TextFile& stream, Text prefix) {
    if (!Ready(stream, TextMode::Input)) return false;
    char c;
    bool found = false;
    // Every line but the one sought costs only the look at its start and
    // the pass over its characters to its CR, all within the buffer.
    while (Peek(stream, c)) {
        const char* at = stream.Buffer + stream.Position;
        const char* end = stream.Buffer + stream.End;
        if (end - at >= prefix.Length) {
            if (prefix.Length == 0 || (*at == prefix.Chars[0] && SameBytes(at, prefix.Chars, prefix.Length))) {
                found = true;
                break;
            }
        } else {
            // Across the buffer's end: a line whose start matches as far as
            // the buffer goes is left to the caller, who reads it whole.
            uint16_t held = static_cast<uint16_t>(end - at);
            if (SameBytes(at, prefix.Chars, held)) {
                found = true;
                break;
            }
        }
        for (;;) {
            at = LineStop(at, end);
            stream.Position = static_cast<uint16_t>(at - stream.Buffer);
            if (at < end || !Peek(stream, c)) break;
            at = stream.Buffer + stream.Position;
            end = stream.Buffer + stream.End;
        }
        // Read through the stream, not `at`: a refill that met the end mark
        // at its first byte has moved the buffer under it.
        if (stream.Position >= stream.End || stream.Buffer[stream.Position] == EndOfFile) break;
        // The CR, and an LF right after it.
        ++stream.Position;
        if (Peek(stream, c) && c == LineFeed) ++stream.Position;
    }
    EndStatement(stream);
    return found;
}

bool ReadEditedLine(TextFile& stream, StringRef line) { return ReadLine(stream, line, true); }

uint16_t TakeTextError(TextFile& stream) {
    uint16_t error = stream.PendingError;
    stream.PendingError = 0;
    return error;
}
