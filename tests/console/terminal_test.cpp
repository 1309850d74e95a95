// The console in a real terminal (tmux, 80 x 25): text appears at the cursor,
// wraps at the right edge, scrolls at the bottom row, and typed lines are read
// one at a time with the cursor below each.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"

namespace {

using support::Terminal;
using support::ToolPath;

std::string Program() { return ToolPath("consolelines"); }

// A program that reads typed lines, traced, so that the test types only once
// DOS is waiting for a line: keys typed while the program starts are taken
// as keystrokes, not as a line.
class Reader {
public:
    explicit Reader(const std::string& command)
        : trace_(dir_ / "trace"), terminal_(command, 80, 25, {"PC_TRACE=" + trace_}) {}
    Terminal& Screen() { return terminal_; }
    const support::ScratchDir& Dir() const { return dir_; }
    // Waits for the n-th line read to begin, then types the line and Enter.
    void TypeLine(const std::string& text, size_t n = 1) {
        for (int i = 0; i < 100 && Reads() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GE(Reads(), n);
        terminal_.Type(text);
        terminal_.SendKeys("Enter");
    }

private:
    size_t Reads() const {
        std::string trace = support::FileExists(trace_) ? support::ReadFile(trace_) : "";
        size_t count = 0;
        for (size_t at = trace.find("int21 ah=0a"); at != std::string::npos; at = trace.find("int21 ah=0a", at + 1))
            ++count;
        return count;
    }
    support::ScratchDir dir_;
    std::string trace_;
    Terminal terminal_;
};

// The rows of the screen once the program has ended.
std::vector<std::string> FinalScreen(Terminal& terminal) {
    EXPECT_EQ(terminal.WaitExit(), 0);
    std::vector<std::string> rows = terminal.Screen();
    rows.resize(25);
    return rows;
}

TEST(ConsoleTerminal, TextAppearsAtTheCursor) {
    Terminal terminal("printf 'top\\n\\n  '; " + Program() + " write one two");
    std::vector<std::string> rows = FinalScreen(terminal);
    EXPECT_EQ(rows[0], "top");
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], "  one");  // the first line starts where the cursor stood
    EXPECT_EQ(rows[3], "two");
    EXPECT_EQ(rows[4], "");
}

TEST(ConsoleTerminal, LongLinesWrapAtTheRightEdge) {
    std::string word;
    for (int i = 0; i < 100; ++i) word += static_cast<char>('a' + i % 26);
    Terminal terminal(Program() + " write " + word + " next");
    std::vector<std::string> rows = FinalScreen(terminal);
    EXPECT_EQ(rows[0], word.substr(0, 80));
    EXPECT_EQ(rows[1], word.substr(80));
    EXPECT_EQ(rows[2], "next");
}

TEST(ConsoleTerminal, TheBottomRowScrollsTheScreen) {
    std::string words;
    for (int i = 1; i <= 30; ++i) words += " L" + std::to_string(100 + i);
    Terminal terminal(Program() + " write" + words);
    std::vector<std::string> rows = FinalScreen(terminal);
    // 30 lines and their line ends on 25 rows: the first six went off the top,
    // and the cursor stands on the fresh bottom row.
    for (int row = 0; row < 24; ++row) EXPECT_EQ(rows[row], "L" + std::to_string(107 + row)) << row;
    EXPECT_EQ(rows[24], "");
}

// The screen is as large as the terminal: text wraps at its right edge and
// scrolls at its bottom row, not at those of 80 x 25.
TEST(ConsoleTerminal, WrapAndScrollFollowTheTerminalsSize) {
    std::string word;
    for (int i = 0; i < 120; ++i) word += static_cast<char>('a' + i % 26);
    // Forty one-letter lines: the test program takes 255 characters of tail
    // and words of up to 127.
    std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    std::string words;
    for (char letter : letters) words += std::string(" ") + letter;
    Terminal terminal(Program() + " write " + word + words, 100, 40);
    EXPECT_EQ(terminal.WaitExit(), 0);
    std::vector<std::string> rows = terminal.Screen();
    rows.resize(40);
    // The word takes two rows and each letter one, 42 rows and the fresh
    // bottom row on 40: the word and the first letter went off the top.
    for (int row = 0; row < 39; ++row) EXPECT_EQ(rows[row], letters.substr(row + 1, 1)) << row;
    EXPECT_EQ(rows[39], "");

    Terminal wide(Program() + " write " + word + " next", 100, 40);
    EXPECT_EQ(wide.WaitExit(), 0);
    rows = wide.Screen();
    EXPECT_EQ(rows[0], word.substr(0, 100));
    EXPECT_EQ(rows[1], word.substr(100));
    EXPECT_EQ(rows[2], "next");
}

TEST(ConsoleTerminal, TypedLinesAreReadOneAtATime) {
    Reader reader(Program() + " read 2");
    reader.TypeLine("hello");
    reader.TypeLine("world", 2);
    std::vector<std::string> rows = FinalScreen(reader.Screen());
    EXPECT_EQ(rows[0], "hello");
    EXPECT_EQ(rows[1], "[hello]");
    EXPECT_EQ(rows[2], "world");
    EXPECT_EQ(rows[3], "[world]");
    EXPECT_EQ(rows[4], "");
}

TEST(ConsoleTerminal, ALineTypedOnTheBottomRowScrollsBelowIt) {
    Reader reader("printf 'first'; for i in $(seq 24); do echo; done; " + Program() + " read 1");
    reader.TypeLine("last");
    std::vector<std::string> rows = FinalScreen(reader.Screen());
    EXPECT_EQ(rows[22], "last");
    EXPECT_EQ(rows[23], "[last]");
    EXPECT_EQ(rows[24], "");
    EXPECT_EQ(rows[0], "");  // "first" went off the top
}

TEST(ConsoleTerminal, TypedLineStaysOnTheScreenWhenOutputIsRedirected) {
    support::ScratchDir dir;
    Reader reader(Program() + " read 1 > " + dir / "out.txt");
    reader.TypeLine("typed");
    std::vector<std::string> rows = FinalScreen(reader.Screen());
    EXPECT_EQ(rows[0], "typed");
    EXPECT_EQ(rows[1], "[typed]");
    EXPECT_EQ(support::ReadFile(dir / "out.txt"), "[typed]\n");
}

TEST(ConsoleTerminal, CtrlZInATypedLineEndsTheInputThere) {
    // A character of the line, as on DOS, not the terminal's suspend key;
    // the reader stops at it and reads no second line.
    Reader reader(Program() + " read 2");
    reader.TypeLine("ab\x1A" "cd");
    std::vector<std::string> rows = FinalScreen(reader.Screen());
    EXPECT_EQ(rows[0], "ab^Zcd");
    EXPECT_EQ(rows[1], "[ab]");
    EXPECT_EQ(rows[2], "");
}

}  // namespace
