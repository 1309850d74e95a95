// The terminal services on a pseudo-terminal, which the test drives as the
// user's terminal would: the size and the cursor it reports, the cells it is
// sent, its bell, the keys typed at it, its modes, and a line typed with its
// own editing and echo.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "display.h"
#include "support/run.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/ports.h"
#include "pc/video.h"
#include "terminal.h"
#include "terminal_harness.h"

namespace {

using hostterm::PtyOptions;
using hostterm::RunOnPty;
using hostterm::TellTerminal;

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

std::string Cursor() {
    uint8_t column, row;
    bios::GetCursor(0, column, row);
    return std::to_string(column) + "," + std::to_string(row);
}

// The terminal's output from a marker the body wrote on.
std::string After(const std::string& output, const std::string& marker) {
    size_t at = output.find(marker);
    return at == std::string::npos ? "(no " + marker + ")" : output.substr(at + marker.size());
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(TerminalPty, TheScreenHasTheTerminalsSizeAndItsCursor) {
    PtyOptions options;
    options.Columns = 100;
    options.Rows = 30;
    options.CursorReply = "\033[5;3R";
    auto run = RunOnPty(
        [] {
            termios before, after;
            tcgetattr(0, &before);
            std::ostringstream s;
            s << TerminalFd() << " " << int(bios::DataAreaByte(bios::DataScreenColumns)) << " "
              << int(bios::DataAreaByte(bios::DataScreenRowsLess1)) << " " << Cursor() << " ";
            tcgetattr(0, &after);
            s << (before.c_lflag == after.c_lflag && before.c_iflag == after.c_iflag ? "mode kept" : "mode changed");
            return s.str();
        },
        options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "1 100 29 2,4 mode kept");
    EXPECT_EQ(Count(run.Terminal, "\033[6n"), 1u);
}

TEST(TerminalPty, AToolSendsOnlyTheSequencesItNeeds) {
    // countdown asks where the cursor is, writes its line there and moves to
    // the next row: no cursor hiding, no colours, no positioning.
    PtyOptions options;
    options.CursorReply = "\033[3;1R";
    auto run = RunOnPty(
        [] {
            std::string tool = support::ToolPath("countdown");
            setenv("PC_DATE", "2026-01-01", 1);
            execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
            return std::string("not started");
        },
        options);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Terminal, "\033[6nStill 355746 days to go until the next millennium.\r\r\n");
}

TEST(TerminalPty, ATerminalThatGivesNoCursorReportStartsAtTheBottomRow) {
    PtyOptions options;
    options.CursorReply = "";
    auto run = RunOnPty([] { return Cursor(); }, options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "0,24");
}

// Only a terminal whose TERM is one that answers is asked where its cursor
// is: any other would show the question and hold every start up while the
// tool waits. Not asked, it gets the plain stream.
TEST(TerminalPty, OnlyATerminalThatAnswersIsAskedForItsCursor) {
    for (const char* term : {"sun", "ansi", "wyse50"}) {
        auto run = RunOnPty(
            [term] {
                setenv("TERM", term, 1);
                return Cursor() + (display::PlainStream() ? " plain" : "");
            },
            PtyOptions{});
        ASSERT_TRUE(run.Finished) << term;
        EXPECT_EQ(run.Result, "0,24 plain") << term;
        EXPECT_EQ(run.Terminal.find("\033[6n"), std::string::npos) << term;
    }
    for (const char* term : {"xterm-256color", "screen.xterm-256color", "tmux-256color", "linux", "vt100", "vt220",
                             "rxvt-unicode"}) {
        PtyOptions options;
        options.CursorReply = "\033[3;7R";
        auto run = RunOnPty(
            [term] {
                setenv("TERM", term, 1);
                return Cursor();
            },
            options);
        ASSERT_TRUE(run.Finished) << term;
        EXPECT_EQ(run.Result, "6,2") << term;
        EXPECT_NE(run.Terminal.find("\033[6n"), std::string::npos) << term;
    }
}

// A report whose numbers run on is no position: the tool starts as on a
// terminal that gives none, and no number overflows on the way.
TEST(TerminalPty, AReportWithEndlessNumbersIsNoPosition) {
    for (const std::string reply : {"\033[99999999999;5R", "\033[3;99999999999999999999R"}) {
        PtyOptions options;
        options.CursorReply = reply;
        auto run = RunOnPty([] { return Cursor(); }, options);
        ASSERT_TRUE(run.Finished) << reply.substr(1);
        EXPECT_EQ(run.Result, "0,24") << reply.substr(1);
    }
}

TEST(TerminalPty, KeysTypedBeforeTheCursorReportStayForTheKeyboard) {
    PtyOptions options;
    options.CursorReply = "x\033[A\033[2;1R";
    auto run = RunOnPty(
        [] {
            std::string cursor = Cursor();
            std::string first = Hex(bios::ReadKey());
            return cursor + " " + first + " " + Hex(bios::ReadKey());
        },
        options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "0,1 2d78 48e0");
}

TEST(TerminalPty, StoredCellsReachTheTerminalOnceAtTheirPlace) {
    auto run = RunOnPty(
        [] {
            Cursor();
            TellTerminal("<first>");
            video::Store(0xB800, 2 * 80 + 3, video::MakeCell('H', 0x07));
            video::Store(0xB800, 2 * 80 + 4, video::MakeCell('i', 0x07));
            bios::SetCursor(0, 5, 2);
            TellTerminal("<again>");
            video::Store(0xB800, 2 * 80 + 3, video::MakeCell('H', 0x07));  // what is shown already
            bios::SetCursor(0, 5, 2);
            TellTerminal("<colours>");
            video::Store(0xB800, 0, video::MakeCell('X', 0x1F));
            video::Store(0xB800, 1, video::MakeCell(0x01, 0x8C));  // blinking bright red smiley
            video::Store(0xB800, 2, video::MakeCell(0x00, 0x07));
            bios::SetCursor(0, 3, 0);
            TellTerminal("<end>");
            return std::string();
        },
        {});
    ASSERT_TRUE(run.Finished);
    std::string first = After(run.Terminal, "<first>");
    first = first.substr(0, first.find("<again>"));
    // The terminal's cursor is left after the text, where the hardware
    // cursor is; the terminal is in its default colours already.
    EXPECT_EQ(first, "\033[3;4HHi");
    std::string again = After(run.Terminal, "<again>");
    EXPECT_EQ(again.substr(0, again.find("<colours>")), "");
    std::string colours = After(run.Terminal, "<colours>");
    colours = colours.substr(0, colours.find("<end>"));
    EXPECT_NE(colours.find("\033[1;1H\033[0;97;44mX\033[0;91;40m\xE2\x98\xBA\033[0m "), std::string::npos)
        << colours;
}

TEST(TerminalPty, AWholeScreenScrollIsALineFeedAtTheBottomRow) {
    auto run = RunOnPty(
        [] {
            Cursor();
            video::Store(0xB800, 0, video::MakeCell('T', 0x07));      // never shown yet
            video::Store(0xB800, 80, video::MakeCell('U', 0x07));
            bios::SetCursor(0, 1, 1);
            TellTerminal("<scroll>");
            video::CopyUp(0xB800, 0, 80, 24 * 80);
            video::Fill(0xB800, 24 * 80, 80, video::MakeCell(' ', 0x07));
            bios::SetCursor(0, 0, 24);
            TellTerminal("<end>");
            return Hex(video::Load(0xB800, 0));
        },
        {});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "0755");
    std::string scroll = After(run.Terminal, "<scroll>");
    scroll = scroll.substr(0, scroll.find("<end>"));
    // The row that leaves is already on the terminal, and nothing is repainted.
    EXPECT_EQ(scroll, "\033[25;1H\r\n");
}

TEST(TerminalPty, ARowLeavingTheScreenIsShownBeforeItGoes) {
    auto run = RunOnPty(
        [] {
            Cursor();
            TellTerminal("<scroll>");
            video::Store(0xB800, 0, video::MakeCell('T', 0x07));
            video::CopyUp(0xB800, 0, 80, 24 * 80);
            TellTerminal("<end>");
            return std::string();
        },
        {});
    ASSERT_TRUE(run.Finished);
    std::string scroll = After(run.Terminal, "<scroll>");
    EXPECT_EQ(scroll.substr(0, scroll.find("<end>")), "T\033[25;1H\r\n");
}

TEST(TerminalPty, ATonesStartRingsTheBellOnce) {
    auto run = RunOnPty(
        [] {
            TellTerminal("<tones>");
            ports::Out(0x61, ports::In(0x61) | 3);
            ports::Out(0x61, 0x03);  // still sounding
            ports::Out(0x61, 0x01);  // only the gate: silent
            ports::Out(0x61, 0x03);
            ports::Out(0x61, ports::In(0x61) & 0xF8);
            return std::string();
        },
        {});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(Count(After(run.Terminal, "<tones>"), "\a"), 2u);
}

TEST(TerminalPty, KeysArriveRawAsTheBiosGivesThem) {
    PtyOptions options;
    options.Steps = {
        {"<keys>", "\033[A\x03 \033OP\033[24~\033[6~\r"},
        {"<esc>", "\033"},
        {"<peek>", "q"},
    };
    auto run = RunOnPty(
        [] {
            std::string got;
            TerminalRawMode();
            TellTerminal("<keys>");
            for (int i = 0; i < 7; ++i) got += Hex(bios::ReadKey()) + " ";
            TellTerminal("<esc>");
            got += Hex(bios::ReadKey()) + " ";
            TellTerminal("<peek>");
            uint16_t key = 0;
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!bios::KeyWaiting(key) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            got += Hex(key) + " ";
            uint16_t again = 0;
            bool stillThere = bios::KeyWaiting(again);
            got += std::to_string(stillThere) + Hex(again) + " ";
            got += Hex(bios::ReadKey()) + " ";
            got += std::to_string(bios::KeyWaiting(again));
            return got;
        },
        options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "48e0 2e03 3920 3b00 8600 51e0 1c0d 011b 1071 11071 1071 0");
}

TEST(TerminalPty, RestoringPutsBackTheModeTheToolFoundOnce) {
    auto run = RunOnPty(
        [] {
            termios found, raw, after;
            tcgetattr(0, &found);
            TerminalRawMode();
            tcgetattr(0, &raw);
            video::Store(0xB800, 0, video::MakeCell('R', 0x4E));
            TellTerminal("<restore>");
            RestoreTerminal();
            TellTerminal("<again>");
            RestoreTerminal();
            TellTerminal("<end>");
            tcgetattr(0, &after);
            std::ostringstream s;
            s << ((raw.c_lflag & (ICANON | ECHO | ISIG)) == 0) << " "
              << (after.c_lflag == found.c_lflag && after.c_iflag == found.c_iflag && after.c_oflag == found.c_oflag);
            return s.str();
        },
        {});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "1 1");
    std::string restore = After(run.Terminal, "<restore>");
    restore = restore.substr(0, restore.find("<again>"));
    EXPECT_NE(restore.find("R"), std::string::npos) << "pending cells are shown: " << restore;
    EXPECT_EQ(restore.substr(restore.size() - 4), "\033[0m");
    std::string again = After(run.Terminal, "<again>");
    EXPECT_EQ(again.substr(0, again.find("<end>")), "");
}

// The characters of a row of cells, trailing blanks left off.
std::string RowText(uint16_t row) {
    std::string text;
    for (uint16_t column = 0; column < 80; ++column)
        text += static_cast<char>(video::Load(0xB800, static_cast<uint16_t>(row * 80 + column)) & 0xFF);
    return text.erase(text.find_last_not_of(' ') + 1);
}

// A line typed at the terminal: the count and the characters function 0Ah
// stores, the cursor it leaves, and the cells of rows 3, 4, 9 and 23.
struct TypedLine {
    std::string Typed;
    uint8_t Room;
    uint8_t Column, Row;  // where the cursor is when the input starts
    std::string Expected;
};

std::string ReadTypedLine(const TypedLine& line) {
    Cursor();
    video::Store(0xB800, 10 * 80, video::MakeCell('Z', 0x07));
    bios::SetCursor(0, line.Column, line.Row);
    TellTerminal("<line>");
    uint8_t buffer[258] = {line.Room};
    dos::BufferedInput(buffer);
    std::string got = std::to_string(buffer[1]) + ":" + std::string(reinterpret_cast<char*>(buffer + 2), buffer[1] + 1);
    got += " " + Cursor();
    for (uint16_t row : {3, 4, 9, 23}) got += "|" + RowText(row);
    return got;
}

TEST(TerminalPty, ALineIsTypedAndEditedAsDosEditsIt) {
    const TypedLine lines[] = {
        // The cursor goes to the start of the typed line's row.
        {"hello\r", 255, 7, 3, "5:hello\r 0,3|       hello|||"},
        // The carriage return does not scroll: the console's line feed will.
        {"abc\r", 255, 0, 24, "3:abc\r 0,24||||"},
        // A key past the room is refused (and beeps, below).
        {"abcdef\r", 4, 0, 3, "3:abc\r 0,3|abc|||"},
        {"\xC3\xA9t\xC3\xA9\r", 255, 0, 3, "3:\x82t\x82\r 0,3|\x82t\x82|||"},
        // A line that wraps: its last row is the next one.
        {"abcdefghij\r", 255, 75, 3, "10:abcdefghij\r 0,4|" + std::string(75, ' ') + "abcde|fghij||"},
        // A control character shows as ^ and a letter, a tab as blanks.
        {"a\x01" "b\r", 255, 0, 3, "3:a\x01" "b\r 0,3|a^Ab|||"},
        {"a\tb\r", 255, 0, 3, "3:a\tb\r 0,3|a       b|||"},
        // Ctrl-Z is a character of the line, not the terminal's suspend
        // key. Ctrl-D on an empty line is the end of input, as at any Linux
        // terminal: the line DOS gives for Ctrl-Z; inside a line it is no
        // character (and beeps).
        {"a\x04" "b\r", 255, 0, 3, "2:ab\r 0,3|ab|||"},
        {"\x04", 255, 0, 3, "1:\x1A\r 0,3||||"},
        {"a\x1A" "b\r", 255, 0, 3, "3:a\x1A" "b\r 0,3|a^Zb|||"},
        // Cursor, function and Alt keys are no characters: nothing is entered.
        // The left cursor key takes a character back, as on DOS.
        {"ab\033[Ac\033OP\033[15~\033[1;5C\033x\033[C\r", 255, 0, 3, "3:abc\r 0,3|abc|||"},
        {"abc\033[D\033OD" "d\r", 255, 0, 3, "2:ad\r 0,3|ad|||"},
        // Backspace takes the last character back, a tab or a ^A whole, also
        // across a wrapped row.
        {"abc\x7f\x7f" "d\x08\r", 255, 0, 3, "1:a\r 0,3|a|||"},
        {"a\t\x01\x7f\x7f" "b\r", 255, 0, 3, "2:ab\r 0,3|ab|||"},
        // (The fourth character fills the row, and the cursor wraps at once,
        // as the BIOS teletype's does.)
        {"abcdefg\x7f\x7f\x7f\r", 255, 76, 3, "4:abcd\r 0,4|" + std::string(76, ' ') + "abcd|||"},
        // Esc clears the line: a backslash ends what was shown, and the line
        // starts again below, in the same column.
        {"ab\033\r", 255, 4, 3, "0:\r 0,4|    ab\\|||"},
        {"ab\033\tz\r", 255, 4, 3, "2:\tz\r 0,4|    ab\\|    \x20\x20\x20\x20z||"},
    };
    for (const auto& line : lines) {
        PtyOptions options;
        options.Steps = {{"<line>", line.Typed, true}};
        auto run = RunOnPty([&] { return ReadTypedLine(line); }, options);
        ASSERT_TRUE(run.Finished) << line.Typed;
        EXPECT_EQ(run.Result, line.Expected) << line.Typed;
    }
}

TEST(TerminalPty, AKeyPastTheRoomBeeps) {
    const TypedLine line = {"abcdef\r", 4, 0, 3, ""};
    PtyOptions options;
    options.Steps = {{"<line>", line.Typed, true}};
    auto run = RunOnPty([&] { return ReadTypedLine(line); }, options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(Count(After(run.Terminal, "<line>"), "\a"), 3u);
}

// A character that code page 437 lacks, and Ctrl-D inside a line, cannot be
// taken: each rings the bell, and the line holds the rest.
TEST(TerminalPty, ACharacterThatCannotBeTakenBeeps) {
    const TypedLine line = {"a\xE2\x82\xAC" "b\x04" "c\r", 255, 0, 3, ""};
    PtyOptions options;
    options.Steps = {{"<line>", line.Typed, true}};
    auto run = RunOnPty([&] { return ReadTypedLine(line); }, options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result.substr(0, 5), "3:abc");
    EXPECT_EQ(Count(After(run.Terminal, "<line>"), "\a"), 2u);
}

// A terminal that cannot position its cursor keeps its own line editing,
// and the keys that are no characters are taken out of the line it gives.
TEST(TerminalPty, APlainStreamKeepsTheTerminalsEditingWithoutNonCharacters) {
    auto readLine = [] {
        Cursor();
        TellTerminal("<line>");
        uint8_t buffer[258] = {255};
        dos::BufferedInput(buffer);
        return std::string(reinterpret_cast<char*>(buffer + 2), buffer[1]);
    };
    PtyOptions options;
    options.CursorReply = "";
    options.Steps = {{"<line>", "ab\033[Dc\033OPd\r", true}};
    auto run = RunOnPty(readLine, options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "abcd");
    options.Steps = {{"<line>", "ab\033" "cd\r", true}};
    run = RunOnPty(readLine, options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "cd");
}

TEST(TerminalPty, ALineOfRedirectedInputIsEchoedAsDosEchoesIt) {
    auto run = RunOnPty(
        [] {
            int in[2];
            if (pipe(in) != 0 || write(in[1], "piped\tin\n", 9) != 9) return std::string("no pipe");
            close(in[1]);
            dup2(in[0], 0);
            Cursor();
            bios::SetCursor(0, 6, 3);
            uint8_t buffer[258] = {255};
            dos::BufferedInput(buffer);
            std::string got = std::to_string(buffer[1]) + " " + Cursor() + "|" + RowText(3);
            TellTerminal("<end>");
            return got;
        },
        {});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "8 0,3|      piped     in");  // the tab to column 16
    EXPECT_NE(run.Terminal.find("piped"), std::string::npos);
}

TEST(TerminalPty, AfterTheLineTheConsolesLineFeedNeedsNoMoreOutput) {
    PtyOptions options;
    options.Steps = {{"<line>", "abc\r"}};
    auto run = RunOnPty(
        [] {
            Cursor();
            bios::SetCursor(0, 0, 24);
            TellTerminal("<line>");
            uint8_t buffer[258] = {255};
            dos::BufferedInput(buffer);
            TellTerminal("<feed>");
            bios::SetCursor(0, 0, 24);  // the console's line feed below the typed line
            TellTerminal("<end>");
            return std::string();
        },
        options);
    ASSERT_TRUE(run.Finished);
    std::string feed = After(run.Terminal, "<feed>");
    EXPECT_EQ(feed.substr(0, feed.find("<end>")), "");
}

TEST(TerminalPty, CtrlCDuringALineEndsTheProgramWithCode255) {
    PtyOptions options;
    // Typed once the keys are read raw: Ctrl-C is a key then, not a signal.
    options.Steps = {{"<line>", "ab\x03", true}};
    auto run = RunOnPty(
        [] {
            Cursor();
            video::Store(0xB800, 0, video::MakeCell('c', 0x1F));
            TellTerminal("<line>");
            uint8_t buffer[258] = {255};
            dos::BufferedInput(buffer);
            return std::string("went on");
        },
        options);
    EXPECT_EQ(run.ExitCode, 255);
    EXPECT_EQ(run.Result, "");
}

}  // namespace
