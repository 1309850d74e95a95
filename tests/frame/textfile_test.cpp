// Text file streams: the protocol a device's handlers see (tested with a
// recording device), and streams bound to DOS files: line ends, long lines,
// the end-of-file byte, buffering, pending errors and the standard handles.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "frame/textfile.h"
#include "pc/dos.h"
#include "support/run.h"

namespace {

// --- A device that records every handler call ---

struct Recorder {
    std::vector<std::string> Events;
    std::deque<std::string> Input;  // what each input refill delivers
    uint16_t FailOpen = 0;
    uint16_t FailInOut = 0;
    uint16_t FailClose = 0;
    char Buffer[4];
};
Recorder recorder;

std::string Buffered(const TextFile& s) { return std::string(s.Buffer, s.Position); }

uint16_t RecOpen(TextFile& s) {
    recorder.Events.push_back("open " + std::to_string(static_cast<int>(s.Mode)) + " pos " +
                              std::to_string(s.Position) + " end " + std::to_string(s.End));
    s.Buffer = recorder.Buffer;
    s.BufferSize = sizeof recorder.Buffer;
    return recorder.FailOpen;
}

uint16_t RecInOut(TextFile& s) {
    if (s.Mode == TextMode::Input) {
        recorder.Events.push_back("in");
        if (recorder.FailInOut) return recorder.FailInOut;
        s.Position = 0;
        s.End = 0;
        if (!recorder.Input.empty()) {
            std::string chunk = recorder.Input.front();
            recorder.Input.pop_front();
            chunk.copy(s.Buffer, chunk.size());
            s.End = static_cast<uint16_t>(chunk.size());
        }
        return 0;
    }
    recorder.Events.push_back("out " + Buffered(s));
    s.Position = 0;
    return recorder.FailInOut;
}

uint16_t RecFlush(TextFile& s) {
    recorder.Events.push_back("flush " + std::to_string(s.Position));
    return 0;
}

uint16_t RecClose(TextFile& s) {
    recorder.Events.push_back("close " + std::to_string(static_cast<int>(s.Mode)));
    return recorder.FailClose;
}

void AssignRecorder(TextFile& s) {
    recorder = Recorder();
    s = TextFile();
    s.Mode = TextMode::Closed;
    s.OpenHandler = RecOpen;
    s.InOutHandler = RecInOut;
    s.FlushHandler = RecFlush;
    s.CloseHandler = RecClose;
}

using Events = std::vector<std::string>;

TEST(TextProtocol, OpeningClosesFirstAndStartsEmpty) {
    TextFile s{};
    AssignRecorder(s);
    RewriteText(s);
    WriteText(s, "ab");  // flush 2: the two stay buffered for the device to show
    ResetText(s);
    EXPECT_EQ(recorder.Events, (Events{"open 2 pos 0 end 0", "flush 2", "out ab", "close 2", "open 1 pos 0 end 0"}));
    EXPECT_EQ(s.Mode, TextMode::Input);
    EXPECT_EQ(TakeTextError(s), 0);
}

TEST(TextProtocol, FullBufferGoesToInOutAndEveryWriteStatementEndsWithFlush) {
    TextFile s{};
    AssignRecorder(s);
    RewriteText(s);
    recorder.Events.clear();
    WriteText(s, "abcdefghij");
    WriteTextLine(s, "x");
    WriteDecimal(s, -120345);
    WriteChar(s, 'z');
    WriteLineEnd(s);
    EXPECT_EQ(recorder.Events, (Events{"out abcd", "out efgh", "flush 2",  // one statement
                                       "out ijx\r", "flush 1",             // text and line end
                                       "out \n-12", "out 0345", "flush 0", // the number
                                       "flush 1",                          // 'z'
                                       "flush 3"}));                       // "z\r\n"
    CloseText(s);
    EXPECT_EQ(recorder.Events.back(), "close 2");
    EXPECT_EQ(recorder.Events[recorder.Events.size() - 2], "out z\r\n");
}

TEST(TextProtocol, ClosingAnEmptyOutputOrAnInputCallsOnlyClose) {
    TextFile s{};
    AssignRecorder(s);
    RewriteText(s);
    recorder.Events.clear();
    CloseText(s);
    ResetText(s);
    CloseText(s);
    EXPECT_EQ(recorder.Events, (Events{"close 2", "open 1 pos 0 end 0", "close 1"}));
    EXPECT_EQ(s.Mode, TextMode::Closed);
}

// Binding an open stream anew closes the old binding as opening does: what it
// buffers is written out and its close handler runs.
TEST(TextProtocol, BindingAnOpenStreamClosesItFirst) {
    TextFile s;
    AssignRecorder(s);
    RewriteText(s);
    WriteText(s, "ab");
    recorder.Events.clear();
    AssignText(s, "other.txt");
    EXPECT_EQ(recorder.Events, (Events{"out ab", "close 2"}));
    EXPECT_EQ(s.Mode, TextMode::Closed);
    EXPECT_EQ(s.Buffer, s.OwnBuffer);
    EXPECT_EQ(std::string(s.Name.Chars(), s.Name.Length()), "other.txt");
    EXPECT_EQ(TakeTextError(s), 0);
}

TEST(TextProtocol, ReadingRefillsAtTheEndAndFlushesAfterEveryStatement) {
    TextFile s{};
    AssignRecorder(s);
    ResetText(s);
    recorder.Input = {"ab\r\n", "cd"};
    recorder.Events.clear();
    EXPECT_EQ(ReadTextChar(s), 'a');
    LineString line;
    EXPECT_TRUE(ReadTextLine(s, line));
    EXPECT_EQ(std::string(line.Chars(), line.Length()), "b");
    EXPECT_TRUE(ReadTextLine(s, line));
    EXPECT_EQ(std::string(line.Chars(), line.Length()), "cd");
    EXPECT_EQ(ReadTextChar(s), '\x1a');
    EXPECT_FALSE(ReadTextLine(s, line));
    EXPECT_TRUE(line.Empty());
    EXPECT_EQ(recorder.Events, (Events{"in", "flush 1", "flush 4",  // the CR LF ends the first line
                                       "in", "in", "flush 0",       // "cd", then the end
                                       "in", "flush 0", "in", "flush 0"}));
    EXPECT_TRUE(AtEndOfText(s));
    EXPECT_EQ(TakeTextError(s), 0);
}

TEST(TextProtocol, EndOfFileByteEndsTheStreamAndStays) {
    TextFile s{};
    AssignRecorder(s);
    ResetText(s);
    recorder.Input = {"a\x1a" "b"};
    EXPECT_FALSE(AtEndOfText(s));
    EXPECT_EQ(ReadTextChar(s), 'a');
    EXPECT_TRUE(AtEndOfText(s));
    EXPECT_EQ(ReadTextChar(s), '\x1a');
    EXPECT_EQ(ReadTextChar(s), '\x1a');
    LineString line;
    EXPECT_FALSE(ReadTextLine(s, line));
}

TEST(TextProtocol, AFailingOpenLeavesTheErrorAndTheStreamClosed) {
    TextFile s{};
    AssignRecorder(s);
    recorder.FailOpen = dos::ErrorFileNotFound;
    ResetText(s);
    EXPECT_EQ(s.Mode, TextMode::Closed);
    EXPECT_EQ(TakeTextError(s), dos::ErrorFileNotFound);
    EXPECT_EQ(TakeTextError(s), 0);
}

TEST(TextProtocol, PendingErrorStopsEverythingUntilTaken) {
    TextFile s{};
    AssignRecorder(s);
    RewriteText(s);
    recorder.FailInOut = dos::ErrorAccessDenied;
    WriteText(s, "abcdef");  // the first full buffer fails
    recorder.FailInOut = 0;
    recorder.Events.clear();
    WriteText(s, "more");
    WriteLineEnd(s);
    ResetText(s);
    EXPECT_TRUE(recorder.Events.empty());
    EXPECT_EQ(s.Mode, TextMode::Output);
    EXPECT_EQ(TakeTextError(s), dos::ErrorAccessDenied);
    WriteText(s, "x");
    EXPECT_EQ(recorder.Events, (Events{"flush 1"}));
}

// Closing is the one thing a pending error does not stop: the stream is
// closed, what it still buffers is dropped, and the first error stays.
TEST(TextProtocol, PendingErrorStillLetsTheStreamClose) {
    TextFile s{};
    AssignRecorder(s);
    RewriteText(s);
    WriteText(s, "ab");  // buffered: the recorder's flush keeps it
    EXPECT_TRUE(AtEndOfText(s));  // not open for reading: error 5 pending
    recorder.FailClose = dos::ErrorInvalidHandle;
    recorder.Events.clear();
    CloseText(s);
    EXPECT_EQ(recorder.Events, (Events{"close 2"}));
    EXPECT_EQ(s.Mode, TextMode::Closed);
    EXPECT_EQ(TakeTextError(s), dos::ErrorAccessDenied);

    // Without an error pending, a failing close is the error left.
    RewriteText(s);
    CloseText(s);
    EXPECT_EQ(TakeTextError(s), dos::ErrorInvalidHandle);
}

TEST(TextProtocol, OperationsOnAStreamNotOpenForThemFail) {
    TextFile s{};
    AssignRecorder(s);
    WriteText(s, "x");
    EXPECT_EQ(TakeTextError(s), dos::ErrorInvalidHandle);
    EXPECT_EQ(ReadTextChar(s), '\x1a');
    EXPECT_EQ(TakeTextError(s), dos::ErrorInvalidHandle);
    RewriteText(s);
    EXPECT_TRUE(AtEndOfText(s));
    EXPECT_EQ(TakeTextError(s), dos::ErrorAccessDenied);
    ResetText(s);
    WriteChar(s, 'x');
    EXPECT_EQ(TakeTextError(s), dos::ErrorAccessDenied);
    CloseText(s);
    CloseText(s);  // closing a closed stream is harmless
    EXPECT_EQ(TakeTextError(s), 0);
    EXPECT_EQ(recorder.Events.size(), 4u);  // open, close, open, close
}

// --- Streams bound to DOS files ---

class DosTextTest : public ::testing::Test {
protected:
    support::ScratchDir dir;
    std::string Path(const std::string& name) { return dir / name; }
    void Assign(TextFile& s, const std::string& name) {
        std::string path = Path(name);
        AssignText(s, Text(path.data(), static_cast<uint8_t>(path.size())));
    }
    // Every line the stream gives, until ReadTextLine reports the end.
    std::vector<std::string> LinesOf(const std::string& content) {
        support::WriteFile(Path("in.txt"), content);
        TextFile s{};
        Assign(s, "in.txt");
        ResetText(s);
        EXPECT_EQ(TakeTextError(s), 0);
        std::vector<std::string> lines;
        LineString line;
        while (ReadTextLine(s, line)) lines.emplace_back(line.Chars(), line.Length());
        EXPECT_TRUE(line.Empty());
        EXPECT_EQ(TakeTextError(s), 0);
        CloseText(s);
        return lines;
    }
};

using LineList = std::vector<std::string>;

TEST_F(DosTextTest, WrittenLinesEndWithCarriageReturnAndLineFeed) {
    TextFile s{};
    Assign(s, "out.txt");
    RewriteText(s);
    WriteTextLine(s, "first");
    WriteText(s, "n=");
    WriteDecimal(s, -2147483647 - 1);
    WriteChar(s, ';');
    WriteDecimal(s, 0);
    WriteLineEnd(s);
    CloseText(s);
    EXPECT_EQ(TakeTextError(s), 0);
    EXPECT_EQ(support::ReadFile(Path("out.txt")), "first\r\nn=-2147483648;0\r\n");
}

TEST_F(DosTextTest, LinesAreReadUpToEachCarriageReturn) {
    std::string longLine(300, 'x');
    longLine[254] = 'y';
    longLine[255] = 'z';
    EXPECT_EQ(LinesOf("short\r\n" + longLine + "\r\nlf\nalone\r\ncr\ronly\r\n\r\nlast"),
              (LineList{"short", longLine.substr(0, 255), "lf\nalone", "cr", "only", "", "last"}));
    EXPECT_EQ(LinesOf(""), LineList{});
    EXPECT_EQ(LinesOf("one\r\n"), LineList{"one"});
}

// A shorter string keeps what fits; the rest of the line is skipped all the
// same, so the next read starts at the next line.
TEST_F(DosTextTest, AShorterStringKeepsTheLineStart) {
    std::string longLine(100, 'x');
    longLine[79] = 'y';
    support::WriteFile(Path("in.txt"), longLine + "\r\nnext\r\n");
    TextFile s{};
    Assign(s, "in.txt");
    ResetText(s);
    String<80> line;
    EXPECT_TRUE(ReadTextLine(s, line));
    EXPECT_EQ(std::string(line.Chars(), line.Length()), longLine.substr(0, 80));
    EXPECT_TRUE(ReadTextLine(s, line));
    EXPECT_EQ(std::string(line.Chars(), line.Length()), "next");
    EXPECT_FALSE(ReadTextLine(s, line));
    EXPECT_EQ(TakeTextError(s), 0);
    CloseText(s);
}

// A line end split between two buffer loads is still one line end.
TEST_F(DosTextTest, LineEndAcrossTheBufferBoundary) {
    std::string first(127, 'a');
    EXPECT_EQ(LinesOf(first + "\r\nb\r\n"), (LineList{first, "b"}));
    std::string exact(128, 'c');
    EXPECT_EQ(LinesOf(exact + "\r\nd"), (LineList{exact, "d"}));
}

TEST_F(DosTextTest, TheEndOfFileByteEndsInput) {
    EXPECT_EQ(LinesOf("ab\x1a" "cd\r\nef\r\n"), LineList{"ab"});
    support::WriteFile(Path("z.txt"), "q\x1a" "rest");
    TextFile s{};
    Assign(s, "z.txt");
    ResetText(s);
    EXPECT_FALSE(AtEndOfText(s));
    EXPECT_EQ(ReadTextChar(s), 'q');
    EXPECT_TRUE(AtEndOfText(s));
    EXPECT_EQ(ReadTextChar(s), '\x1a');
    EXPECT_EQ(ReadTextChar(s), '\x1a');
    CloseText(s);
}

TEST_F(DosTextTest, OutputStaysBufferedUntilTheBufferIsFullOrTheFileClosed) {
    TextFile s{};
    Assign(s, "out.txt");
    RewriteText(s);
    WriteTextLine(s, "kept");
    EXPECT_EQ(support::ReadFile(Path("out.txt")), "");
    std::string block(200, 'b');
    WriteText(s, Text(block.data(), 200));
    EXPECT_EQ(support::ReadFile(Path("out.txt")).size(), 128u);
    CloseText(s);
    EXPECT_EQ(support::ReadFile(Path("out.txt")), "kept\r\n" + block);
}

TEST_F(DosTextTest, AppendWritesAtTheEnd) {
    support::WriteFile(Path("log.txt"), "old\r\n");
    TextFile s{};
    Assign(s, "log.txt");
    AppendToText(s);
    EXPECT_EQ(s.Mode, TextMode::Output);
    WriteTextLine(s, "new");
    CloseText(s);
    EXPECT_EQ(TakeTextError(s), 0);
    EXPECT_EQ(support::ReadFile(Path("log.txt")), "old\r\nnew\r\n");
}

TEST_F(DosTextTest, ReadOnlyFilesCanBeRead) {
    support::WriteFile(Path("ro.txt"), "locked\r\n");
    chmod(Path("ro.txt").c_str(), 0444);
    TextFile s{};
    Assign(s, "ro.txt");
    ResetText(s);
    EXPECT_EQ(TakeTextError(s), 0);
    LineString line;
    EXPECT_TRUE(ReadTextLine(s, line));
    EXPECT_EQ(std::string(line.Chars(), line.Length()), "locked");
    CloseText(s);
}

TEST_F(DosTextTest, FailuresArePendingUntilTaken) {
    TextFile s{};
    Assign(s, "missing.txt");
    ResetText(s);
    EXPECT_EQ(s.Mode, TextMode::Closed);
    LineString line;
    EXPECT_FALSE(ReadTextLine(s, line));
    EXPECT_TRUE(AtEndOfText(s));
    EXPECT_EQ(TakeTextError(s), dos::ErrorFileNotFound);  // the first error, kept
    EXPECT_EQ(TakeTextError(s), 0);

    Assign(s, "missing.txt");
    AppendToText(s);
    EXPECT_EQ(TakeTextError(s), dos::ErrorFileNotFound);
    Assign(s, "no-such-dir/out.txt");
    RewriteText(s);
    EXPECT_EQ(TakeTextError(s), dos::ErrorPathNotFound);
}

TEST_F(DosTextTest, AFullDiskIsAWriteError) {
    TextFile s{};
    AssignText(s, "/dev/full");
    RewriteText(s);
    ASSERT_EQ(TakeTextError(s), 0);
    std::string block(128, 'f');
    WriteText(s, Text(block.data(), 128));
    EXPECT_EQ(TakeTextError(s), TextErrorDiskFull);
    CloseText(s);
}

TEST_F(DosTextTest, EmptyNamesAreTheStandardHandles) {
    TextFile s{};
    AssignText(s, Text());
    ResetText(s);
    EXPECT_EQ(TextHandle(s), 0);
    CloseText(s);
    RewriteText(s);
    EXPECT_EQ(TextHandle(s), 1);
    CloseText(s);
    EXPECT_EQ(TakeTextError(s), 0);
    EXPECT_GE(fcntl(0, F_GETFD), 0);
    EXPECT_GE(fcntl(1, F_GETFD), 0);
}

// As the frame binds a stream to standard error: opened as standard output,
// then given another handle. Handles up to 4 stay open when it is closed.
TEST_F(DosTextTest, SystemHandlesAreNeverClosed) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int reader = fcntl(fds[0], F_DUPFD, 5);  // the pipe itself away from handle 4
    int writer = fcntl(fds[1], F_DUPFD, 5);
    close(fds[0]);
    close(fds[1]);
    int saved = fcntl(4, F_DUPFD, 5);
    ASSERT_EQ(dup2(writer, 4), 4);
    close(writer);
    TextFile s{};
    AssignText(s, Text());
    RewriteText(s);
    SetTextHandle(s, 4);
    WriteTextLine(s, "to four");
    CloseText(s);
    EXPECT_EQ(TakeTextError(s), 0);
    EXPECT_GE(fcntl(4, F_GETFD), 0);
    char got[16] = {};
    close(4);  // the only writer left: the read below sees the end
    EXPECT_EQ(read(reader, got, sizeof got), 9);
    EXPECT_EQ(std::string(got, 9), "to four\r\n");
    close(reader);
    if (saved >= 0) {
        dup2(saved, 4);
        close(saved);
    }
}

// DOS keeps handles 3 and 4 (its auxiliary and printer devices) open, so a
// file the program opens has a higher one; here they are taken the same way.
class OwnFileTest : public DosTextTest {
protected:
    void SetUp() override {
        for (;;) {
            int fd = open("/dev/null", O_RDONLY);
            if (fd > 4) close(fd);
            if (fd < 0 || fd > 4) break;
            taken.push_back(fd);
        }
    }
    void TearDown() override {
        for (int fd : taken) close(fd);
    }
    std::vector<int> taken;
};

TEST_F(OwnFileTest, AnOwnFileIsClosed) {
    TextFile s{};
    Assign(s, "own.txt");
    RewriteText(s);
    uint16_t handle = TextHandle(s);
    ASSERT_GT(handle, 4);
    CloseText(s);
    EXPECT_LT(fcntl(handle, F_GETFD), 0);
}

TEST_F(OwnFileTest, BindingAnOpenFileAnewWritesItOutAndClosesIt) {
    TextFile s{};
    Assign(s, "first.txt");
    RewriteText(s);
    uint16_t handle = TextHandle(s);
    ASSERT_GT(handle, 4);
    WriteTextLine(s, "kept");
    Assign(s, "second.txt");
    EXPECT_LT(fcntl(handle, F_GETFD), 0);
    EXPECT_EQ(support::ReadFile(Path("first.txt")), "kept\r\n");
    RewriteText(s);
    WriteTextLine(s, "next");
    CloseText(s);
    EXPECT_EQ(TakeTextError(s), 0);
    EXPECT_EQ(support::ReadFile(Path("second.txt")), "next\r\n");
}

// An error the caller has not taken yet does not keep the file open.
TEST_F(OwnFileTest, AFileWithAPendingErrorIsClosedToo) {
    TextFile s{};
    Assign(s, "own.txt");
    RewriteText(s);
    uint16_t handle = TextHandle(s);
    ASSERT_GT(handle, 4);
    WriteText(s, "dropped");
    EXPECT_EQ(ReadTextChar(s), '\x1a');  // not open for reading
    CloseText(s);
    EXPECT_LT(fcntl(handle, F_GETFD), 0);
    EXPECT_EQ(s.Mode, TextMode::Closed);
    EXPECT_EQ(TakeTextError(s), dos::ErrorAccessDenied);
    EXPECT_EQ(support::ReadFile(Path("own.txt")), "");
}

}  // namespace

// Passing over lines to the next one with a prefix finds the lines that
// reading every line would, with the lines, their ends and the prefix cut
// anywhere by the buffer's refills; a 1Ah in a line passed over ends the text.
TEST(TextProtocol, SkippingToALinesStartFindsWhatReadingEveryLineFinds) {
    const std::string text = "x 1\r\nab 2\r\nabc 3\r\nab\r\nzz ab 4\r\n\nab 5\r\nab 6\r\nab 7";
    std::vector<std::string> expected;
    {
        TextFile s{};
        AssignRecorder(s);
        ResetText(s);
        for (size_t at = 0; at < text.size(); at += 4) recorder.Input.push_back(text.substr(at, 4));
        LineString line;
        while (ReadTextLine(s, line)) {
            std::string read(line.Chars(), line.Length());
            if (read.rfind("ab ", 0) == 0) expected.push_back(read);
        }
    }
    for (size_t chunk = 1; chunk <= 4; ++chunk) {
        SCOPED_TRACE(chunk);
        TextFile s{};
        AssignRecorder(s);
        ResetText(s);
        for (size_t at = 0; at < text.size(); at += chunk) recorder.Input.push_back(text.substr(at, chunk));
        std::vector<std::string> found;
        LineString line;
        while (SkipToLineStarting(s, Text("ab ")) && ReadTextLine(s, line)) {
            std::string read(line.Chars(), line.Length());
            if (read.rfind("ab ", 0) == 0) found.push_back(read);
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(found, (std::vector<std::string>{"ab 2", "ab 6", "ab 7"}));
    }

    TextFile s{};
    AssignRecorder(s);
    ResetText(s);
    recorder.Input = {"zz \x1a", "\r\nab ", "1\r\n"};
    EXPECT_FALSE(SkipToLineStarting(s, Text("ab ")));

    // The end mark as the first byte of the next block, after a line that
    // the block before cut: nothing after it is read.
    ResetText(s);
    recorder.Input = {"zz abc", "\x1a\r\nab 1\r\n"};
    EXPECT_FALSE(SkipToLineStarting(s, Text("ab ")));
}
