// Screen detection and the console start on the host's screen: 80 x 25 in
// colour, the cursor taken from the BIOS, the attribute from the row above,
// the mode from the BIOS and an EGA's or VGA's registers read through the
// ports, and the standard texts bound to the screen.
#include "console/device.h"
#include "console/writer.h"
#include "console_fixture.h"
#include "frame/textfile.h"

namespace consoletest {
namespace {

using ScreenTest = ConsoleTest;

TEST_F(ScreenTest, ColourTextScreenOfEightyByTwentyFive) {
    bios::SetCursor(0, 0, 0);
    DetectScreen();
    EXPECT_EQ(VideoSegment, 0xB800);
    EXPECT_EQ(ScreenColumns, 80);
    EXPECT_EQ(ScreenRows, 25);
    EXPECT_EQ(WindowLeft, 0);
    EXPECT_EQ(WindowTop, 0);
    EXPECT_EQ(WindowRight, 79);
    EXPECT_EQ(WindowBottom, 24);
    EXPECT_EQ(WindowOrigin, 0);
    EXPECT_EQ(WindowCells, 80 * 25);
}

TEST_F(ScreenTest, CursorAndAttributeComeFromTheScreen) {
    video::Store(VideoSegment, 640, video::MakeCell('C', 0x3E));
    bios::SetCursor(0, 0, 9);  // column 1, row 10
    DetectScreen();
    EXPECT_EQ(CursorCell, 720);
    EXPECT_EQ(CursorColumn, 0);
    EXPECT_EQ(TextAttribute, 0x3E);

    video::Store(VideoSegment, 23 * 80, video::MakeCell('C', 0x5A));
    bios::SetCursor(0, 41, 24);
    DetectScreen();
    EXPECT_EQ(CursorCell, 24 * 80 + 41);
    EXPECT_EQ(CursorColumn, 41);
    EXPECT_EQ(TextAttribute, 0x5A);
}

TEST_F(ScreenTest, OnTheTopRowTheAttributeIsLightGreyOnBlack) {
    bios::SetCursor(0, 12, 0);
    DetectScreen();
    EXPECT_EQ(CursorCell, 12);
    EXPECT_EQ(CursorColumn, 12);
    EXPECT_EQ(TextAttribute, 0x07);
}

TEST_F(ScreenTest, AdapterRegistersAreReadThroughTheirPorts) {
    NewTraceLines();
    ReadIndexedPort(0x3CE, 6);
    std::vector<std::string> lines = NewTraceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "out 3ce 06");
    EXPECT_EQ(lines[1].substr(0, 7), "in 3cf ");

    // The mode comes from the BIOS; only a VGA, which the host's screen
    // stands for, is asked whether it shows graphics.
    DetectScreen();
    std::vector<std::string> calls;
    for (const auto& line : NewTraceLines())
        if (line.rfind("in ", 0) == 0 || line.rfind("out ", 0) == 0 || line.rfind("int10 a", 0) == 0)
            if (line.rfind("int10 ah=03", 0) != 0) calls.push_back(line.substr(0, 10));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "int10 ax=1");
    EXPECT_EQ(calls[1], "out 3ce 06");
    EXPECT_EQ(calls[2].substr(0, 7), "in 3cf ");
    EXPECT_EQ(calls[3], "int10 ah=1");  // whether the BIOS keeps the rows
}

TEST_F(ScreenTest, BiosCursorIsOneBased) {
    SetBiosCursor(3, 7);
    EXPECT_EQ(ReadBiosCursor(), (BiosCursor{2, 6}));
    uint16_t column = 0, row = 0;
    GetBiosCursor(column, row);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 7);
}

TEST_F(ScreenTest, StartConsoleBindsTheStandardTextsToTheScreen) {
    bios::SetCursor(0, 0, 3);
    NewTraceLines();
    StartConsole();
    EXPECT_EQ(VideoPage, 0);
    EXPECT_EQ(TabWidth, 8);
    EXPECT_EQ(CursorCell, 3 * 80);
    EXPECT_EQ(StandardOutput.Mode, TextMode::Output);
    EXPECT_EQ(StandardOutput.InOutHandler, ScreenInOut);
    EXPECT_EQ(StandardInput.Mode, TextMode::Input);
    EXPECT_EQ(StandardInput.InOutHandler, ScreenInOut);
    // Opening reads nothing: start-up never waits for the keyboard.
    EXPECT_EQ(StandardInput.End, 0);
    EXPECT_TRUE(NewTraceLines("int21").empty());

    WriteText(StandardOutput, "hello");
    EXPECT_EQ(Cells(3 * 80, 5), "hello");
    EXPECT_EQ(CursorCell, 3 * 80 + 5);
    CloseText(StandardOutput);
    CloseText(StandardInput);
    EXPECT_EQ(TakeTextError(StandardOutput), 0);
    EXPECT_EQ(TakeTextError(StandardInput), 0);
}

}  // namespace
}  // namespace consoletest
