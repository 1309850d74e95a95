// The screen writer: cells and attribute, the cursor in the console state and
// in the BIOS, the control characters, wrap, scroll, the window clear, the
// cursor move and the speaker (through the port trace).
#include <string>

#include "console/writer.h"
#include "console_fixture.h"

namespace consoletest {
namespace {

using WriterTest = ConsoleTest;

constexpr uint16_t Columns = 80;
constexpr uint16_t LastRowCell = 24 * Columns;

uint16_t Cell(uint16_t column, uint16_t row) { return static_cast<uint16_t>(row * Columns + column); }

TEST_F(WriterTest, TwoLettersAtTheStartOfARow) {
    MoveCursor(1, 6);
    ScreenWrite("ab");
    EXPECT_EQ(Cells(Cell(0, 5), 3), "ab.");
    EXPECT_EQ(AttributeAt(Cell(0, 5)), Attribute);
    EXPECT_EQ(AttributeAt(Cell(1, 5)), Attribute);
    EXPECT_EQ(CursorCell, 402);
    EXPECT_EQ(CursorColumn, 2);
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{2, 5}));
}

TEST_F(WriterTest, EveryCharacterButTheFiveControlsIsStored) {
    MoveCursor(1, 3);
    const char text[] = "\x00\x01\x06\x0b\x0c\x0e\x1a\x1b\xff";
    ScreenWrite(Text(text, sizeof text - 1));
    EXPECT_EQ(Cells(Cell(0, 2), 9), std::string(text, sizeof text - 1));
    EXPECT_EQ(CursorColumn, 9);
}

TEST_F(WriterTest, TheHardwareCursorMovesOncePerText) {
    MoveCursor(1, 2);
    NewTraceLines();
    ScreenWrite("one\r\ntwo\tthree");
    EXPECT_EQ(NewTraceLines("int10 ah=02").size(), 1u);
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{13, 2}));
}

TEST_F(WriterTest, TheRightEdgeWrapsToTheNextRow) {
    MoveCursor(80, 3);
    ScreenWrite("ab");
    EXPECT_EQ(CharAt(Cell(79, 2)), 'a');
    EXPECT_EQ(CharAt(Cell(0, 3)), 'b');
    EXPECT_EQ(CursorCell, Cell(1, 3));
    EXPECT_EQ(CursorColumn, 1);
}

TEST_F(WriterTest, TheBottomRightCellWrapsAndScrollsAtOnce) {
    video::Store(VideoSegment, Cell(0, 1), video::MakeCell('A', 0x4E));
    MoveCursor(80, 25);
    ScreenWrite("Z");
    EXPECT_EQ(CharAt(Cell(79, 23)), 'Z');
    EXPECT_EQ(CharAt(Cell(0, 0)), 'A');  // every row one up, attribute and all
    EXPECT_EQ(AttributeAt(Cell(0, 0)), 0x4E);
    EXPECT_EQ(Cells(LastRowCell, Columns), std::string(Columns, ' '));
    for (uint16_t column = 0; column < Columns; ++column) EXPECT_EQ(AttributeAt(LastRowCell + column), Attribute);
    EXPECT_EQ(CursorCell, LastRowCell);
    EXPECT_EQ(CursorColumn, 0);
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{0, 24}));
}

TEST_F(WriterTest, LineEndOnTheLastRowScrollsOnce) {
    video::Store(VideoSegment, Cell(0, 2), video::MakeCell('A', Attribute));
    MoveCursor(10, 25);
    ScreenWrite("x\r\n");
    EXPECT_EQ(CharAt(Cell(0, 1)), 'A');
    EXPECT_EQ(CharAt(Cell(9, 23)), 'x');
    EXPECT_EQ(Cells(LastRowCell, Columns), std::string(Columns, ' '));
    EXPECT_EQ(CursorCell, LastRowCell);
    EXPECT_EQ(CursorColumn, 0);
}

// On the host's terminal a line feed alone starts the next row at its left,
// as a Linux terminal shows Unix text; on DOS it keeps the column (the
// DOSBox cases show it).
TEST_F(WriterTest, LineFeedAloneStartsTheNextRowAndCarriageReturnAloneKeepsTheRow) {
    MoveCursor(10, 3);
    ScreenWrite("\n");
    EXPECT_EQ(CursorCell, Cell(0, 3));
    EXPECT_EQ(CursorColumn, 0);
    MoveCursor(10, 3);
    ScreenWrite("\r");
    EXPECT_EQ(CursorCell, Cell(0, 2));
    EXPECT_EQ(CursorColumn, 0);
    EXPECT_EQ(Cells(Cell(0, 2), 20), std::string(20, '.'));  // nothing is stored
    MoveCursor(1, 5);
    ScreenWrite("ab\ncd\r\nef");
    EXPECT_EQ(Cells(Cell(0, 4), 3), "ab.");
    EXPECT_EQ(Cells(Cell(0, 5), 3), "cd.");
    EXPECT_EQ(Cells(Cell(0, 6), 3), "ef.");
}

// The rows a line and its line end take, counted as the writer moves.
TEST_F(WriterTest, RowsTakenCountTheRowsTheCursorMovesDown) {
    struct Case {
        std::string Text;
        uint16_t Rows;
    };
    const Case cases[] = {
        {"", 1},
        {"short", 1},
        {std::string(79, 'x'), 1},
        {std::string(80, 'x'), 2},  // the wrap, then the line end
        {std::string(81, 'x'), 2},
        {std::string(200, 'x'), 3},
        {std::string(9, '\t') + std::string(8, 'x'), 2},  // tabs run to column 72, then 8 more
        {"a\nb", 2},
        {std::string(70, 'x') + "\r" + std::string(70, 'y'), 1},
        {std::string(70, 'x') + "\b\b\a" + std::string(12, 'y'), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowsTaken(Text(c.Text.data(), static_cast<uint8_t>(c.Text.size()))), c.Rows) << c.Text;
}

struct TabCase {
    uint16_t Column, Row;  // 0-based start
    uint16_t Blanks;
    uint16_t EndColumn, EndRow;
};

TEST_F(WriterTest, TabsStopEveryEightCells) {
    const TabCase cases[] = {
        {3, 1, 5, 8, 1},    // to the next stop
        {0, 1, 8, 8, 1},    // a whole stop from a stop
        {7, 1, 1, 8, 1},
        {72, 1, 8, 0, 2},   // the last stop ends the row
        {79, 1, 1, 0, 2},
        {72, 24, 8, 0, 24}, // ... and on the last row scrolls
    };
    for (const auto& c : cases) {
        StartAt(0, 0);
        MoveCursor(c.Column + 1, c.Row + 1);
        ScreenWrite("\t");
        uint16_t start = Cell(c.Column, c.Row);
        if (c.Row == 24) start = static_cast<uint16_t>(start - Columns);  // scrolled up
        EXPECT_EQ(Cells(start, c.Blanks), std::string(c.Blanks, ' ')) << c.Column;
        if (c.Row != 24) EXPECT_EQ(CharAt(start + c.Blanks), '.') << c.Column;
        EXPECT_EQ(AttributeAt(start), Attribute);
        EXPECT_EQ(CursorColumn, c.EndColumn) << c.Column;
        EXPECT_EQ(CursorCell, Cell(c.EndColumn, c.EndRow)) << c.Column;
    }
}

// A width that is not a multiple of eight: stops still fall on cell indexes,
// but a tab never runs into the next row.
TEST_F(WriterTest, TabsStayInTheirRowOnOddWidths) {
    ScreenColumns = 20;
    WindowRight = 19;
    ScreenRows = 5;
    WindowBottom = 4;
    WindowCells = 100;
    MoveCursor(17, 1);
    ScreenWrite("\t");
    EXPECT_EQ(Cells(16, 5), "    .");  // four blanks to the row's end, not eight
    EXPECT_EQ(CursorCell, 20);
    EXPECT_EQ(CursorColumn, 0);
    ScreenWrite("\t");  // cell 20: the next stop is cell 24
    EXPECT_EQ(CursorCell, 24);
    EXPECT_EQ(CursorColumn, 4);
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{4, 1}));
    DetectScreen();
}

TEST_F(WriterTest, BackspaceMovesLeftAcrossRowsButNeverErases) {
    MoveCursor(1, 4);
    ScreenWrite("\b");
    EXPECT_EQ(CursorCell, Cell(79, 2));
    EXPECT_EQ(CursorColumn, 79);
    ScreenWrite("\b\b");
    EXPECT_EQ(CursorCell, Cell(77, 2));
    EXPECT_EQ(CursorColumn, 77);
    EXPECT_EQ(Cells(Cell(76, 2), 4), "....");
    MoveCursor(1, 1);
    ScreenWrite("\b");
    EXPECT_EQ(CursorCell, 0);
    EXPECT_EQ(CursorColumn, 0);
    ScreenWrite("ab\bc");
    EXPECT_EQ(Cells(0, 3), "ac.");
}

TEST_F(WriterTest, BellSoundsWithoutMovingTheCursor) {
    MoveCursor(1, 2);
    ScreenWrite("a\ab");
    EXPECT_EQ(Cells(Cell(0, 1), 3), "ab.");
    EXPECT_EQ(CursorColumn, 2);
    std::vector<std::string> ports = NewTraceLines("out ");
    ASSERT_EQ(ports.size(), 5u);
    // 880 Hz: divisor 1355 (054Bh); both gates on, then the three low bits off.
    EXPECT_EQ(ports[0], "out 43 b6");
    EXPECT_EQ(ports[1], "out 42 4b");
    EXPECT_EQ(ports[2], "out 42 05");
}

TEST_F(WriterTest, EmptyTextTouchesNothing) {
    MoveCursor(5, 5);
    bios::SetCursor(0, 30, 10);
    NewTraceLines();
    ScreenWrite(Text());
    EXPECT_EQ(CursorCell, Cell(4, 4));
    EXPECT_EQ(CursorColumn, 4);
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{30, 10}));
    EXPECT_TRUE(NewTraceLines("int10 ah=02").empty());
}

TEST_F(WriterTest, ClearWindowBlanksEveryCellAndHomesTheCursor) {
    MoveCursor(40, 12);
    ClearWindow();
    for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
        ASSERT_EQ(CharAt(cell), ' ') << cell;
        ASSERT_EQ(AttributeAt(cell), Attribute) << cell;
    }
    EXPECT_EQ(CursorCell, 0);
    EXPECT_EQ(CursorColumn, 0);
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{0, 0}));
}

TEST_F(WriterTest, MoveCursorTakesOneBasedPlaces) {
    MoveCursor(5, 3);
    EXPECT_EQ(CursorCell, 164);
    EXPECT_EQ(CursorColumn, 4);
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{4, 2}));
}

TEST_F(WriterTest, SpeakerProgramsTimerChannelTwo) {
    SpeakerOn(10);  // counts as 19 Hz: divisor 62798 (F54Eh)
    SpeakerOff();
    std::vector<std::string> ports = NewTraceLines("out ");
    ASSERT_EQ(ports.size(), 5u);
    EXPECT_EQ(ports[0], "out 43 b6");
    EXPECT_EQ(ports[1], "out 42 4e");
    EXPECT_EQ(ports[2], "out 42 f5");
    // The gates are set on what port 61h held, then cleared with F8h.
    unsigned on = std::stoul(ports[3].substr(7), nullptr, 16);
    unsigned off = std::stoul(ports[4].substr(7), nullptr, 16);
    EXPECT_EQ(ports[3].substr(0, 7), "out 61 ");
    EXPECT_EQ(on & 3, 3u);
    EXPECT_EQ(off, on & 0xF8);
}

TEST_F(WriterTest, WaitAsksTheBiosForMicroseconds) {
    NewTraceLines();
    WaitMilliseconds(340);
    std::vector<std::string> waits = NewTraceLines("int15");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NE(waits[0].find("cx=0005"), std::string::npos) << waits[0];
    EXPECT_NE(waits[0].find("dx=3020"), std::string::npos) << waits[0];
}

}  // namespace
}  // namespace consoletest
