// The ScreenDevice: binding, its buffers on the heap, output handed to the
// screen writer per full buffer and per write statement, and typed lines.
#include <unistd.h>

#include <string>

#include "console/device.h"
#include "console/writer.h"
#include "console_fixture.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/psp.h"

namespace consoletest {
namespace {

using DeviceTest = ConsoleTest;

TEST_F(DeviceTest, AssignScreenBindsTheFourHandlers) {
    TextFile s{};
    AssignText(s, "name");
    s.PendingError = 5;
    AssignScreen(s);
    EXPECT_EQ(s.Mode, TextMode::Closed);
    EXPECT_EQ(s.BufferSize, 255);
    EXPECT_EQ(s.OpenHandler, ScreenOpen);
    EXPECT_EQ(s.InOutHandler, ScreenInOut);
    EXPECT_EQ(s.FlushHandler, ScreenInOut);
    EXPECT_EQ(s.CloseHandler, ScreenClose);
    EXPECT_TRUE(s.Name.Empty());
    EXPECT_EQ(TakeTextError(s), 0);
}

TEST_F(DeviceTest, BuffersComeFromTheHeapAndGoBackOnClose) {
    uint16_t free = heap::LargestFree();
    TextFile out{}, in{};
    AssignScreen(out);
    RewriteText(out);
    EXPECT_LE(heap::LargestFree(), free - 256);
    AssignScreen(in);
    ResetText(in);
    EXPECT_LE(heap::LargestFree(), free - 256 - 258);
    EXPECT_EQ(static_cast<uint8_t>(in.Buffer[-2]), 255);  // room for DOS, CR included
    CloseText(in);
    CloseText(out);
    EXPECT_EQ(heap::LargestFree(), free);
}

// An error the caller has not taken does not keep the buffers from the heap.
TEST_F(DeviceTest, BuffersGoBackWhileAnErrorIsPending) {
    uint16_t free = heap::LargestFree();
    TextFile out{}, in{};
    AssignScreen(out);
    RewriteText(out);
    AssignScreen(in);
    ResetText(in);
    EXPECT_TRUE(AtEndOfText(out));  // not open for reading
    WriteChar(in, 'x');             // not open for writing
    CloseText(in);
    CloseText(out);
    EXPECT_EQ(heap::LargestFree(), free);
    EXPECT_EQ(TakeTextError(out), dos::ErrorAccessDenied);
    EXPECT_EQ(TakeTextError(in), dos::ErrorAccessDenied);
}

// A stream bound again, to the device or to a file, first gives its buffer
// back, as the frame's output files are when a tool binds them elsewhere.
TEST_F(DeviceTest, BindingAnOpenStreamAgainReleasesItsBuffer) {
    uint16_t free = heap::LargestFree();
    TextFile s{};
    AssignScreen(s);
    RewriteText(s);
    AssignScreen(s);
    EXPECT_EQ(s.Mode, TextMode::Closed);
    EXPECT_EQ(heap::LargestFree(), free);
    ResetText(s);
    AssignText(s, Text());
    EXPECT_EQ(heap::LargestFree(), free);
    EXPECT_EQ(s.Mode, TextMode::Closed);
    EXPECT_EQ(TakeTextError(s), 0);
}

TEST_F(DeviceTest, EveryWriteStatementShowsItsTextAtOnce) {
    MoveCursor(1, 3);
    TextFile s{};
    AssignScreen(s);
    RewriteText(s);
    WriteText(s, "abc");
    EXPECT_EQ(Cells(160, 4), "abc.");
    WriteDecimal(s, 42);
    WriteLineEnd(s);
    EXPECT_EQ(Cells(160, 6), "abc42.");
    EXPECT_EQ(CursorCell, 240);
    CloseText(s);
}

TEST_F(DeviceTest, LongTextReachesTheWriterInBuffersOf255) {
    MoveCursor(1, 2);
    TextFile s{};
    AssignScreen(s);
    RewriteText(s);
    NewTraceLines();
    std::string text(300, 'x');
    for (int i = 0; i < 300; i += 10) text[i] = static_cast<char>('0' + i / 10 % 10);
    // A statement of 255 characters fills the buffer once: the writer gets it
    // whole at the full buffer, and the flush finds nothing left.
    WriteText(s, Text(text.data(), 255));
    EXPECT_EQ(NewTraceLines("int10 ah=02").size(), 1u);
    WriteText(s, Text(text.data() + 255, 45));
    EXPECT_EQ(NewTraceLines("int10 ah=02").size(), 1u);
    EXPECT_EQ(Cells(80, 300), text);
    EXPECT_EQ(static_cast<uint8_t>(s.Buffer[-1]), 45);  // the count of the last text
    CloseText(s);
}

TEST_F(DeviceTest, AStatementLongerThanTheBufferIs255ThenTheRest) {
    MoveCursor(1, 2);
    TextFile s{};
    AssignScreen(s);
    RewriteText(s);
    NewTraceLines();
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>('A' + i % 26);
    // WriteText takes at most 255 characters; the line end makes the statement
    // longer than the buffer.
    WriteTextLine(s, Text(text.data(), 254));
    EXPECT_EQ(NewTraceLines("int10 ah=02").size(), 2u);  // 255 at the full buffer, 1 at the flush
    EXPECT_EQ(static_cast<uint8_t>(s.Buffer[-1]), 1);
    EXPECT_EQ(Cells(80, 254), text.substr(0, 254));
    EXPECT_EQ(CursorCell, 80 + 320);  // the line of 254 took four rows
    CloseText(s);
}

}  // namespace

// --- Typed lines: without a terminal the host's DOS reads them from
// standard input, which these tests feed through a pipe ---

namespace {

class DeviceInputTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        savedStdin = dup(0);
        AssignScreen(in);
        ResetText(in);
    }
    void TearDown() override {
        CloseText(in);
        dup2(savedStdin, 0);
        close(savedStdin);
    }
    void Feed(const std::string& typed) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        close(fds[1]);
        dup2(fds[0], 0);
        close(fds[0]);
    }
    std::string ReadLine() {
        LineString line;
        EXPECT_TRUE(ReadTextLine(in, line));
        return std::string(line.Chars(), line.Length());
    }
    int savedStdin = -1;
    TextFile in{};
};

}  // namespace

TEST_F(DeviceInputTest, EachReadAsksForTheNextLine) {
    Feed("hello\nworld\n");
    NewTraceLines();
    EXPECT_EQ(ReadLine(), "hello");
    EXPECT_EQ(NewTraceLines("int21 ah=0a").size(), 1u);
    EXPECT_EQ(ReadLine(), "world");
    EXPECT_EQ(NewTraceLines("int21 ah=0a").size(), 1u);
}

TEST_F(DeviceInputTest, ALineIsItsTextWithCarriageReturnAndLineFeed) {
    Feed("ab\n\n");
    std::string got;
    for (int i = 0; i < 4; ++i) got += ReadTextChar(in);
    EXPECT_EQ(got, "ab\r\n");
    EXPECT_EQ(in.End, 0);  // used up: the next read waits for a new line
    EXPECT_FALSE(AtEndOfText(in));
    EXPECT_EQ(in.End, 2);  // the empty line: carriage return and line feed only
    EXPECT_EQ(std::string(in.Buffer, 2), "\r\n");
    EXPECT_EQ(static_cast<uint8_t>(in.Buffer[-1]), 0);
    EXPECT_EQ(ReadLine(), "");
    EXPECT_EQ(TakeTextError(in), 0);
}

// DOS keeps room for 254 characters and the carriage return; the device's
// line feed takes the last byte of the line buffer.
TEST_F(DeviceInputTest, ALongTypedLineKeepsWhatDosHasRoomFor) {
    std::string typed(300, 'x');
    for (int i = 0; i < 300; i += 10) typed[i] = static_cast<char>('0' + i / 10 % 10);
    Feed(typed + "\nnext\n");
    EXPECT_FALSE(AtEndOfText(in));
    EXPECT_EQ(static_cast<uint8_t>(in.Buffer[-1]), 254);
    EXPECT_EQ(in.End, 256);
    EXPECT_EQ(std::string(in.Buffer + 252, 4), typed.substr(252, 2) + "\r\n");
    EXPECT_EQ(ReadLine(), typed.substr(0, 254));
    EXPECT_EQ(ReadLine(), "next");
}

TEST_F(DeviceInputTest, CtrlZInALineEndsTheStream) {
    Feed("ab\x1a" "cd\n");
    EXPECT_EQ(ReadTextChar(in), 'a');
    EXPECT_FALSE(AtEndOfText(in));
    EXPECT_EQ(ReadTextChar(in), 'b');
    EXPECT_TRUE(AtEndOfText(in));
    EXPECT_EQ(ReadTextChar(in), '\x1a');
    EXPECT_TRUE(AtEndOfText(in));
}

TEST_F(DeviceInputTest, StandardOutputIsTheConsoleOnlyDuringTheRead) {
    Feed("x\n");
    uint8_t saved = psp::HandleEntry(1);
    psp::SetHandleEntry(1, 9);
    ReadLine();
    EXPECT_EQ(psp::HandleEntry(1), 9);
    psp::SetHandleEntry(1, saved);
}

TEST_F(DeviceInputTest, CursorGoesBelowTheLineFromWhereDosLeftIt) {
    Feed("bottom\n");
    video::Store(VideoSegment, 80, video::MakeCell('A', Attribute));
    bios::SetCursor(0, 0, 24);  // where the echo ended: the bottom row
    ReadLine();
    EXPECT_EQ(CursorCell, 24 * 80);
    EXPECT_EQ(CursorColumn, 0);
    EXPECT_EQ(CharAt(0), 'A');  // scrolled
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{0, 24}));
}

}  // namespace consoletest
