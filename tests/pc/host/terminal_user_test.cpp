// The tools as a user meets them on a terminal: keys typed ahead reach the
// shell, the pager's keys and its clear, the row left at the end, and
// terminals that cannot position their cursor, which get plain text at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"

namespace {

bool Holds(const std::vector<std::string>& rows, const std::string& row) {
    for (const auto& r : rows)
        if (r == row) return true;
    return false;
}

TEST(TerminalUser, ALineTypedWhileAToolRunsReachesTheShellAfterwards) {
    for (const std::string redirect : {"", " >/dev/null"}) {
        support::Terminal terminal("sleep 1; PC_DATE=2026-01-01 " + support::ToolPath("countdown") + redirect +
                                   "; read line; echo \"got:$line\"");
        terminal.Type("echo hi");
        terminal.SendKeys("Enter");
        EXPECT_TRUE(terminal.WaitFor("got:echo hi")) << redirect;
        EXPECT_EQ(terminal.WaitExit(), 0) << redirect;
    }
}

// keyspeed's help is longer than a window of 10 rows, so it pauses twice.
class PagerTest : public ::testing::Test {
protected:
    support::Terminal terminal{support::ToolPath("keyspeed") + " --help; printf PROMPT", 80, 10};
    const std::string firstPageRow = "Usage:  keyspeed [-D delay] [-R rate]";
    const std::string secondPageRow = "Without options the delay is 1 and the rate 10.";
};

TEST_F(PagerTest, AltKeysAreIgnoredAndSpaceGoesOnKeepingThePageInTheHistory) {
    ASSERT_TRUE(terminal.WaitFor("-- More --"));
    terminal.SendKeys("M-x");  // would stop the message if read as Esc and x
    terminal.SendKeys("Space");
    ASSERT_TRUE(terminal.WaitFor(secondPageRow));
    EXPECT_FALSE(Holds(terminal.Screen(), firstPageRow));
    // Cleared by scrolling it away, the first page is there to scroll back to.
    EXPECT_TRUE(Holds(terminal.History(), firstPageRow));
    terminal.SendKeys("Space");
    EXPECT_EQ(terminal.WaitExit(), 0);
}

TEST_F(PagerTest, AfterEscTheShellsPromptStartsOnARowOfItsOwn) {
    ASSERT_TRUE(terminal.WaitFor("-- More --"));
    terminal.SendKeys("Escape");
    EXPECT_EQ(terminal.WaitExit(), 0);
    std::vector<std::string> rows = terminal.Screen();
    EXPECT_TRUE(Holds(rows, "PROMPT"));
    EXPECT_TRUE(Holds(rows, "-- More -- (Space: next page, Esc: stop)"));
}

// A terminal under script, which nothing answers; TERM says what it can do.
// Nothing is typed either: an input that ended would reach the tool as the
// end-of-file key, typed ahead of the cursor report, whenever script passes
// it on before the tool asks.
support::RunResult UnderScript(const std::string& command, const std::vector<std::string>& env,
                               const std::vector<std::string>& unset = {}) {
    support::RunOptions options;
    options.HoldStdinOpen = true;
    options.Env = env;
    options.Env.push_back("PC_DATE=2026-01-01");
    options.Unset = unset;
    support::RunResult r = support::Run("/usr/bin/script", {"-q", "-e", "-c", command, "/dev/null"}, options);
    // The terminal puts a carriage return before every line feed.
    std::string lines;
    for (size_t i = 0; i < r.Out.size(); ++i)
        if (!(r.Out[i] == '\r' && i + 1 < r.Out.size() && r.Out[i + 1] == '\n')) lines += r.Out[i];
    r.Out = lines;
    return r;
}

TEST(TerminalUser, ATerminalThatCannotPositionGetsPlainText) {
    const std::string tools = support::ToolPath("countdown") + "; " + support::ToolPath("keyspeed") + " -?";
    for (const auto& term : {std::vector<std::string>{"TERM=dumb"}, std::vector<std::string>{}}) {
        support::RunResult r = UnderScript(tools, term, term.empty() ? std::vector<std::string>{"TERM"}
                                                                      : std::vector<std::string>{});
        std::string what = term.empty() ? "TERM unset" : term[0];
        EXPECT_EQ(r.ExitCode, 0) << what;
        // Not even a cursor report is asked, so nothing waits for its answer.
        EXPECT_EQ(r.Out.find('\033'), std::string::npos) << what << ": " << r.Out;
        EXPECT_EQ(r.Out.substr(0, 51), "Still 355746 days to go until the next millennium.\n") << what;
        EXPECT_NE(r.Out.find("\nUsage:  keyspeed [-D delay] [-R rate]\n"), std::string::npos) << what;
    }
    // A terminal that never answers is asked once, then gets plain text.
    support::RunResult r = UnderScript(support::ToolPath("countdown"), {"TERM=xterm"});
    EXPECT_EQ(r.Out, "\033[6nStill 355746 days to go until the next millennium.\n");
}

// A break or a signal while the tool waits for a typed line ends it there,
// as DOS's Ctrl-C check does: the temporary file of its output goes too, and
// the output stays as it was.
TEST(TerminalUser, AnEndAtALineInputLeavesNoTemporaryFile) {
    support::ScratchDir dir;
    support::WriteFile(dir / "out.pas", "old");
    for (const auto& [signal, code] : {std::pair<int, int>{15, 143}, {1, 129}, {2, 255}}) {
        support::RunResult r = UnderScript("cd " + dir.Path() + " && " + support::ToolPath("prettify") + " - out.pas",
                                           {"TERM=dumb", "PC_RAISE=" + std::to_string(signal) + ":int21 ah=0a"});
        EXPECT_EQ(r.ExitCode, code) << signal << ": " << r.Out;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"out.pas"}) << signal;
        EXPECT_EQ(support::ReadFile(dir / "out.pas"), "old") << signal;
    }
}

}  // namespace
