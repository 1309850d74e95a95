// The terminal services with every standard handle redirected: no display,
// the cells and the cursor kept in memory, keys and lines from standard
// input, and every BIOS call and port access in the trace.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <sstream>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/ports.h"
#include "pc/video.h"
#include "support/run.h"
#include "terminal.h"
#include "terminal_harness.h"

namespace {

using hostterm::RunDetached;

// Runs each body in a forked child through RunDetached, since the backend keeps its screen, cursor
// and port state for a whole process. The body makes its BIOS, video, port or DOS calls and
// returns a string, which comes back through a pipe for the parent to compare. Expectations sit in
// the parent, as a failed one inside the child would go unseen. Input text becomes the child's
// standard input, and the last test reads a trace file once the child is gone.
std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

TEST(TerminalDetached, HasNoTerminalAndAnEightyByTwentyFiveScreen) {
    auto run = RunDetached([] {
        std::ostringstream s;
        // The int casts matter: a uint8_t would be streamed as a character.
        s << TerminalFd() << " " << int(bios::DataAreaByte(bios::DataScreenColumns)) << " "
          << int(bios::DataAreaByte(bios::DataScreenRowsLess1)) << " " << int(bios::DataAreaByte(bios::DataVideoMode)) << " "
          << int(bios::DataAreaByte(0x6C));
        return s.str();
    });
    // Result is meaningful only if the child returned in time and exited with 0, so this comes
    // before the comparison.
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "-1 80 24 3 0");  // colour text, 80 columns
}

TEST(TerminalDetached, TickCountCountsFromLocalMidnight) {
    auto run = RunDetached([] {
        auto ticks = [] {
            time_t now = time(nullptr);
            tm local;
            localtime_r(&now, &local);
            // A day has 1573040 ticks, about 18.2 a second; noon, second 43200, gives 786520. The
            // LL keeps the product from overflowing 32 bits late in the day.
            return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1573040LL / 86400;
        };
        long long before = ticks();
        long long count = bios::TickCount();
        long long after = ticks();
        // A whole second's ticks of slack on either side of the two readings.
        bool inside = count + 19 >= before && count <= after + 19;
        return std::string(inside ? "inside" : "outside") + " " + std::to_string(count);
    });
    ASSERT_TRUE(run.Finished);
    // Six characters are enough to tell "inside" from "outsid"; the count after them is there for
    // the failure message.
    EXPECT_EQ(run.Result.substr(0, 6), "inside") << run.Result;
}

TEST(TerminalDetached, CellsStoredAreTheCellsLoaded) {
    auto run = RunDetached([] {
        std::ostringstream s;
        s << Hex(video::Load(0xB800, 0)) << " ";                      // blank at the start
        video::Store(0xB800, 0, video::MakeCell('A', 0x1F));
        // Segments B000 and B800 reach the same cells: each store here is loaded back through the
        // other segment. Offsets count cells, not bytes, so the last one is 24 * 80 + 79 = 1999.
        video::Store(0xB000, 1999, video::MakeCell('Z', 0x07));      // the bottom-right cell
        s << Hex(video::Load(0xB000, 0)) << " " << Hex(video::Load(0xB800, 1999)) << " ";
        // Three cells from 80 are 80 to 82, so 82 must be changed and 83 still blank.
        video::Fill(0xB800, 80, 3, video::MakeCell('-', 0x70));
        s << Hex(video::Load(0xB800, 82)) << " " << Hex(video::Load(0xB800, 83)) << " ";
        video::Store(0xB800, 2000, video::MakeCell('X', 0x07));      // past the screen: nowhere
        // Loads past the screen give the blank 0720, while a segment without text memory gives
        // 0000.
        s << Hex(video::Load(0xB800, 2000)) << " " << Hex(video::Load(0xB800, 65456)) << " ";
        s << Hex(video::Load(0xA000, 0));                            // no text memory there
        return s.str();
    });
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "0720 1f41 075a 702d 0720 0720 0720 0000");
}

TEST(TerminalDetached, CopyUpMovesCellsAndAWholeScreenScrollMovesEveryRow) {
    auto run = RunDetached([] {
        std::ostringstream s;
        video::Store(0xB800, 80, video::MakeCell('b', 0x07));        // row 1
        video::Store(0xB800, 24 * 80, video::MakeCell('y', 0x07));   // the last row
        // The arguments are segment, target, source and count: cells 1925 to 1927, blank ones in
        // the last row, go to 0 to 2.
        video::CopyUp(0xB800, 0, 24 * 80 + 5, 3);                     // an ordinary block move
        s << Hex(video::Load(0xB800, 0)) << " ";
        // Moves 1920 cells up one row: 'b' goes from row 1 to row 0 and 'y' from row 24 to row 23.
        // Nothing clears row 24, so 'y' shows there too; blanking it is left to the caller.
        video::CopyUp(0xB800, 0, 80, 24 * 80);                        // the writer's scroll
        s << Hex(video::Load(0xB800, 0)) << " " << Hex(video::Load(0xB800, 23 * 80)) << " "
          << Hex(video::Load(0xB800, 24 * 80));                       // the last row is left as it was
        return s.str();
    });
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "0720 0762 0779 0779");
}

TEST(TerminalDetached, TheCursorLivesInVariablesFromTheTopLeftCorner) {
    auto run = RunDetached([] {
        std::ostringstream s;
        // Starting at 9 proves that GetCursor really writes both values, as the expected answer is
        // 0,0.
        uint8_t column = 9, row = 9;
        bios::GetCursor(0, column, row);
        s << int(column) << "," << int(row) << " ";
        bios::SetCursor(0, 12, 7);
        bios::GetCursor(0, column, row);
        s << int(column) << "," << int(row);
        return s.str();
    });
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "0,0 12,7");
}

TEST(TerminalDetached, PortsDescribeAColourTextModeAndKeepTheSpeakerBits) {
    auto run = RunDetached([] {
        std::ostringstream s;
        s << (ports::In(0x3CC) & 1) << " ";
        // The index goes out to 0x3CE first, because it selects the register that 0x3CF then
        // reads.
        ports::Out(0x3CE, 6);
        s << (ports::In(0x3CF) & 1) << " " << int(ports::In(0x61)) << " ";
        ports::Out(0x61, 0x4B);
        s << Hex(ports::In(0x61));
        return s.str();
    });
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "1 0 0 004b");
}

TEST(TerminalDetached, KeysComeFromStandardInputAByteAtATime) {
    auto run = RunDetached(
        [] {
            std::ostringstream s;
            uint16_t key = 0;
            // Answers 0 although input was supplied: redirected input is not announced as a
            // waiting key, but ReadKey still takes it.
            s << bios::KeyWaiting(key) << " ";
            // The high byte is the scan code and the low byte the character, so 'q' reads as 1071.
            // The fourth read meets the end of input and gives 0000.
            for (int i = 0; i < 4; ++i) s << Hex(bios::ReadKey()) << " ";
            return s.str();
        },
        "q\r\x1B");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Result, "0 1071 1c0d 011b 0000 ");
}

// Lines read with function 0Ah, each shown as count:characters.
std::string ReadLines(int lines, uint8_t room) {
    std::string got;
    for (int i = 0; i < lines; ++i) {
        // Byte 0 tells DOS the room, byte 1 receives the count and the text starts at byte 2. With
        // room 255, 258 bytes hold it all.
        uint8_t buffer[258] = {room};
        dos::BufferedInput(buffer);
        // One character more than the count is taken, to show the carriage return that the count
        // leaves out.
        got += std::to_string(buffer[1]) + ":" + std::string(reinterpret_cast<char*>(buffer + 2), buffer[1] + 1) + "|";
    }
    return got;
}

TEST(TerminalDetached, BufferedInputReadsLinesOfStandardInput) {
    struct Case {
        const char* Name;
        std::string Input;
        int Lines;
        uint8_t Room;
        std::string Expected;
    };
    // The room includes the carriage return, so room 4 keeps three characters. The rest of a cut
    // line is dropped: after "abc" the next read starts at "next", not at "def". Once input has
    // ended, reads give empty lines.
    const Case cases[] = {
        {"two lines", "hello\nworld\n", 2, 255, "5:hello\r|5:world\r|"},
        {"dos line ends", "a b\r\n\r\n", 2, 255, "3:a b\r|0:\r|"},
        {"cut to the room", "abcdef\nnext\n", 2, 4, "3:abc\r|3:nex\r|"},
        {"the end of input", "last", 3, 255, "4:last\r|0:\r|0:\r|"},
    };
    for (const auto& c : cases) {
        auto run = RunDetached([&] { return ReadLines(c.Lines, c.Room); }, c.Input);
        ASSERT_TRUE(run.Finished) << c.Name;
        EXPECT_EQ(run.Result, c.Expected) << c.Name;
    }
}

TEST(TerminalDetached, EveryBiosCallAndPortAccessIsTraced) {
    support::ScratchDir dir;
    std::string trace = dir / "trace";
    auto run = RunDetached(
        [] {
            uint8_t column, row;
            bios::SetCursor(0, 2, 5);
            bios::GetCursor(0, column, row);
            // 340000 is 0x53020, which splits into cx=0005 and dx=3020.
            bios::Wait(340000);
            ports::Out(0x43, 0xB6);
            ports::Out(0x42, 0x4B);
            // The inner read runs first, so "in 61 00" comes before "out 61 03" in the trace.
            ports::Out(0x61, ports::In(0x61) | 3);
            ports::In(0x3CC);
            bios::SetTypematic(3, 0);
            uint16_t key;
            bios::KeyWaiting(key);  // no key: not traced
            // Takes the only input byte, 'x', so the buffered read below finds the end of input
            // and is traced all the same.
            bios::ReadKey();
            uint8_t buffer[8] = {8};
            dos::BufferedInput(buffer);
            return std::string();
        },
        "x", trace);
    ASSERT_TRUE(run.Finished);
    const std::vector<std::string> expected = {
        "int10 ah=02 bh=00 dh=05 dl=02", "int10 ah=03 bh=00 dh=05 dl=02", "int15 ah=86 cx=0005 dx=3020",
        "out 43 b6",  "out 42 4b",  "in 61 00",  "out 61 03",  "in 3cc 67",
        "int16 ax=0305 bh=03 bl=00", "int16 ah=10 ax=2d78", "int21 ah=0a",
    };
    EXPECT_EQ(hostterm::TraceLines(trace), expected);
}

}  // namespace
