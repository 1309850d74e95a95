// The host terminal in a real terminal (tmux, 80 x 25): cells written and
// scrolled by a small program appear where they belong, and a line typed for
// DOS buffered input stays on its row with the program's next output below.
#include <gtest/gtest.h>

#include "support/run.h"

namespace {

// Runs the terminal_screen tool in a real terminal and compares the rows it leaves on the screen.
// Its first argument is how many numbered lines it writes; the word "line" after it makes the tool
// ask for a name and print what it got. The rows are read only after the program has exited, so
// the screen no longer changes.
std::string Program(const std::string& args) { return support::ToolPath("terminal_screen") + " " + args; }

// Padding to 25 rows keeps every index up to 24 valid, and a row the terminal did not report
// compares as empty.
std::vector<std::string> Rows(const support::Terminal& terminal) {
    auto rows = terminal.Screen();
    rows.resize(25);
    return rows;
}

TEST(TerminalTmux, LinesThatScrollKeepTheirOrderAndTheirCharacters) {
    support::Terminal terminal(Program("30"));
    ASSERT_EQ(terminal.WaitExit(), 0);
    auto rows = Rows(terminal);
    for (int i = 0; i < 24; ++i) {
        std::string number = std::to_string(i + 7);
        EXPECT_EQ(rows[i], "line " + std::string(number.size() < 2 ? "0" : "") + number + " \u263A\u2554") << i;
    }
    EXPECT_EQ(rows[24], "");
}

TEST(TerminalTmux, AFewLinesStartWhereTheCursorIs) {
    support::Terminal terminal("printf 'before\\n'; " + Program("2"));
    ASSERT_EQ(terminal.WaitExit(), 0);
    auto rows = Rows(terminal);
    EXPECT_EQ(rows[0], "before");
    EXPECT_EQ(rows[1], "line 01 \u263A\u2554");
    EXPECT_EQ(rows[2], "line 02 \u263A\u2554");
    EXPECT_EQ(rows[3], "");
}

TEST(TerminalTmux, ATypedLineStaysAndTheNextOutputComesRightBelowIt) {
    support::Terminal terminal(Program("3 line"));
    // Typing starts only once the prompt is up, so the keys meet the line input and not the output
    // before it.
    ASSERT_TRUE(terminal.WaitFor("Name?"));
    terminal.Type("hello there");
    terminal.SendKeys("Enter");
    ASSERT_EQ(terminal.WaitExit(), 0);
    auto rows = Rows(terminal);
    EXPECT_EQ(rows[2], "line 03 \u263A\u2554");
    EXPECT_EQ(rows[3], "Name? hello there");
    EXPECT_EQ(rows[4], "got hello there");
    EXPECT_EQ(rows[5], "");
}

TEST(TerminalTmux, ALineTypedOnTheBottomRowScrollsOnce) {
    support::Terminal terminal(Program("30 line"));
    ASSERT_TRUE(terminal.WaitFor("Name?"));
    terminal.Type("abc");
    terminal.SendKeys("Enter");
    ASSERT_EQ(terminal.WaitExit(), 0);
    auto rows = Rows(terminal);
    // The prompt stood on row 24. Enter scrolls it to row 23 and the end of the "got" line to row
    // 22; a second scroll at Enter would put a blank row between them.
    EXPECT_EQ(rows[21], "line 30 \u263A\u2554");
    EXPECT_EQ(rows[22], "Name? abc");
    EXPECT_EQ(rows[23], "got abc");
    EXPECT_EQ(rows[24], "");
}

TEST(TerminalTmux, TheTerminalsOwnEditingShapesTheLine) {
    support::Terminal terminal(Program("0 line"));
    ASSERT_TRUE(terminal.WaitFor("Name?"));
    // The x is there to be taken back; were Backspace lost, the line would read "abxc".
    terminal.Type("abx");
    terminal.SendKeys("BSpace");
    terminal.Type("c");
    terminal.SendKeys("Enter");
    ASSERT_EQ(terminal.WaitExit(), 0);
    auto rows = Rows(terminal);
    EXPECT_EQ(rows[0], "Name? abc");
    EXPECT_EQ(rows[1], "got abc");
}

}  // namespace
