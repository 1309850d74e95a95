// The table of end-to-end cases on the host build: each case in a scratch
// directory, the tool from the tools' directory, standard input through a
// pipe, the messages on standard error (the screen when the case runs at
// the console, in a terminal under tmux).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cases/expect.h"
#include "cases/table.h"
#include "support/run.h"

namespace {

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Waits, a few seconds at most, until the screen passes the test.
template <typename Test>
void WaitForScreen(const support::Terminal& terminal, Test test) {
    for (int waited = 0; waited < 5000 && !test(terminal.Screen()); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The first key goes in once the tool shows something (before, the shell
// could still be starting it, and would take a Ctrl-C itself), each further
// one once the tool has answered the one before (between two reads it may
// be in another terminal mode).
void TypeKeys(support::Terminal& terminal, const std::vector<std::string>& keys) {
    WaitForScreen(terminal, [](const std::vector<std::string>& screen) {
        for (const std::string& row : screen)
            if (!row.empty()) return true;
        return false;
    });
    for (const std::string& key : keys) {
        std::vector<std::string> before = terminal.Screen();
        if (key.size() == 1)
            terminal.Type(key);
        else
            terminal.SendKeys(key);
        WaitForScreen(terminal, [&](const std::vector<std::string>& screen) { return screen != before; });
    }
}

// The locale's variables choose the messages' language: a case runs in the
// one it names, else in none, whatever the tests were started in.
const std::vector<std::string> LocaleVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG"};

// The tool the case runs: the built one, or the distribution's copy.
std::string Program(const cases::Case& c, const support::ScratchDir& dir) {
    return c.Distribution ? dir / ("bin/" + c.Tool) : support::ToolPath(c.Tool);
}

void RunAtConsole(const cases::Case& c, const support::ScratchDir& dir) {
    std::string command = "cd " + ShellQuote(dir.Path()) + " && " + ShellQuote(Program(c, dir));
    for (const std::string& arg : c.Args) command += " " + ShellQuote(arg);
    std::vector<std::string> env = {c.Country == 1 ? "COUNTRY=" : "COUNTRY=0" + std::to_string(c.Country)};
    for (const std::string& name : LocaleVariables) env.push_back(name + "=");
    for (const auto& [name, value] : c.Environment) env.push_back(name + "=" + value);
    if (!c.Date.empty()) env.push_back("PC_DATE=" + c.Date);
    support::Terminal terminal(command, 80, 25, env);
    if (!c.Keys.empty()) TypeKeys(terminal, c.Keys);
    // Generous: a loaded machine may start the terminal slowly.
    EXPECT_EQ(terminal.WaitExit(20000), c.Exit);
    std::string shown;
    std::vector<std::string> screen;
    for (const std::string& row : c.ScreenMarked) screen.push_back(cases::HostScreenRow(row));
    if (c.CheckScreen) EXPECT_TRUE(cases::ScreenMatches(screen, terminal.Screen(), shown)) << shown;
}


TEST(ToolCasesOnHost, EveryCaseOfTheTable) {
    std::vector<cases::Case> table = cases::SuiteCases();
    ASSERT_FALSE(table.empty());
    for (const cases::Case& c : table) {
        if (!c.HostSkip.empty()) continue;
        SCOPED_TRACE(cases::Where(c));
        support::ScratchDir dir;
        if (c.Distribution)
            std::filesystem::copy(std::filesystem::path(TOOLS_BIN_DIR).parent_path() / "dist", dir.Path(),
                                  std::filesystem::copy_options::recursive);
        cases::PlaceFiles(c, dir.Path());
        for (std::string name : c.ReadOnly) {
            std::replace(name.begin(), name.end(), '\\', '/');
            std::filesystem::permissions(dir / name, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                         std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        }
        if (c.Console) {
            RunAtConsole(c, dir);
        } else {
            support::RunOptions options{.Unset = {"COUNTRY", "PC_DATE"}, .Cwd = dir.Path(), .Stdin = c.Input};
            options.Unset.insert(options.Unset.end(), LocaleVariables.begin(), LocaleVariables.end());
            if (!c.Date.empty()) options.Env.push_back("PC_DATE=" + c.Date);
            if (c.Country != 1) options.Env.push_back("COUNTRY=0" + std::to_string(c.Country));
            for (const auto& [name, value] : c.Environment) options.Env.push_back(name + "=" + value);
            support::RunResult r = support::Run(Program(c, dir), c.Args, options);
            EXPECT_EQ(r.ExitCode, c.Exit);
            // The tools' text is the host's; a file's bytes are as they are.
            if (c.CheckOut) EXPECT_EQ(r.Out, c.OutIsData ? c.Out : cases::HostOut(c.OutMarked));
            if (c.CheckScreen) EXPECT_EQ(r.Err, cases::HostMessages(c.ScreenMarked, c.Tool));
        }
        cases::ExpectFilesLeft(c, dir.Path(), false);
    }
}

}  // namespace
