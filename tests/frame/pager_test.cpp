// The pager of long messages in a real terminal (tmux), with prettify's help:
// in a narrow window it pauses before a row of the page would scroll away
// unread, and after a resize at the prompt the next page fills the window as
// it is now. Also text with Unix line ends on the terminal, line by line.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"

namespace {

const std::string Prompt = "-- More --";

// The lines of a redirected text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::vector<std::string> HelpLines() { return Lines(support::RunTool("prettify", {"-?"}).Err); }

bool ShowsPrompt(const std::vector<std::string>& screen) {
    for (const std::string& row : screen)
        if (row.rfind(Prompt, 0) == 0) return true;
    return false;
}

// Waits, a few seconds at most, until the screen differs from `before`,
// shows the prompt and stays so for a while. A screen caught half drawn can
// still show an old prompt (the terminal reflows the old page at a resize),
// but the pager holds a finished page still until a key comes.
std::vector<std::string> NextPrompt(const support::Terminal& terminal, const std::vector<std::string>& before) {
    for (int waited = 0; waited < 10000; waited += 20) {
        std::vector<std::string> screen = terminal.Screen();
        if (screen != before && ShowsPrompt(screen)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            waited += 100;
            if (terminal.Screen() == screen) return screen;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return terminal.Screen();
}

TEST(Pager, ANarrowWindowPausesBeforeARowScrollsAwayUnread) {
    std::vector<std::string> help = HelpLines();
    ASSERT_GT(help.size(), 30u);
    ASSERT_GT(help[0].size(), 40u);  // the first line takes two rows
    support::Terminal terminal(support::ToolPath("prettify") + " -?", 40, 25);
    std::vector<std::string> screen = NextPrompt(terminal, {});
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_EQ(screen[0], Trimmed(help[0].substr(0, 40)));
    EXPECT_EQ(terminal.History(), screen);  // nothing has left the screen
    // The prompt fills its row, so the cursor waits on the row below it:
    // the page keeps two rows free for it.
    size_t prompt = 0;
    while (prompt < screen.size() && screen[prompt].rfind(Prompt, 0) != 0) ++prompt;
    ASSERT_LE(prompt, 23u);
    EXPECT_GE(prompt, 21u);
    EXPECT_EQ(screen[24], "");
}

TEST(Pager, AResizeAtThePromptGivesACleanPageOfTheNewSize) {
    std::vector<std::string> help = HelpLines();
    support::Terminal terminal(support::ToolPath("prettify") + " -?", 80, 25);
    std::vector<std::string> first = NextPrompt(terminal, {});
    ASSERT_EQ(first.size(), 25u);
    ASSERT_EQ(first[24].rfind(Prompt, 0), 0u) << first[24];
    // The help's lines fit 80 columns: the first page is its first 24.
    EXPECT_EQ(first[23], help[23]);
    terminal.Resize(60, 15);
    // The old page as the terminal reflowed it, prompt and all, is not the
    // next page.
    std::vector<std::string> reflowed = terminal.Screen();
    terminal.SendKeys("Space");
    std::vector<std::string> next = NextPrompt(terminal, reflowed);
    ASSERT_EQ(next.size(), 15u);
    // The page starts at the top with the line after the first page, cut
    // into the new width, and takes the lines whose rows fit above the
    // prompt (a line of 60 columns or more takes two rows and more).
    EXPECT_EQ(next[0], Trimmed(help[24].substr(0, 60)));
    size_t used = 0;
    for (size_t i = 24; i < help.size() && used + help[i].size() / 60 + 1 <= 14; ++i) used += help[i].size() / 60 + 1;
    ASSERT_GE(used, 10u);
    EXPECT_EQ(next[used].rfind(Prompt, 0), 0u) << next[used];
    for (size_t row = 0; row < 15; ++row)
        if (row != used) EXPECT_EQ(next[row].find(Prompt), std::string::npos) << row;
}

// The README's first command shows the bundled samples; their lines end in a
// line feed alone, and each starts at the left of its row.
TEST(Pager, UnixTextOnTheTerminalStartsEachLineAtTheLeft) {
    std::string sample = std::string(SOURCE_DIR) + "/data/sample/shapes.pas";
    std::vector<std::string> expected = Lines(support::RunTool("prettify", {sample}).Out);
    ASSERT_GT(expected.size(), 20u);
    support::Terminal terminal(support::ToolPath("prettify") + " " + sample, 80, 60);
    ASSERT_EQ(terminal.WaitExit(), 0);
    std::vector<std::string> screen = terminal.Screen();
    ASSERT_GE(screen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(screen[i], Trimmed(expected[i])) << i;
}

}  // namespace
