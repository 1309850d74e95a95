// The frame end to end, through the test program showmsg: where the message
// database is found (beside the program, along PATH, the bare name, by
// country), output and messages on redirected handles, out of memory after
// and during start-up, Ctrl-C, the key read, and the pager in a real terminal;
// in-process, the out-of-memory hook's answer to an empty request.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "support/run.h"
#include "support/text.h"

using support::DosPath;
using support::DosLines;

namespace {

namespace fs = std::filesystem;
using support::RunOptions;
using support::RunResult;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The lines of one section: message n is the section's n-th line, so every
// number up to the highest gets one. A text may carry continuation lines.
std::vector<std::string> Section(const std::string& name, const std::map<int, std::string>& texts) {
    std::vector<std::string> lines;
    for (int n = 1; n <= texts.rbegin()->first; ++n) {
        auto text = texts.find(n);
        lines.push_back(name + " " + std::to_string(n) + ":" +
                        (text != texts.end() ? text->second : "unused " + std::to_string(n)));
    }
    return lines;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string Database = DosLines(
    Section("(all)", {{21, "-- more --"}}) +
    Section("prettify", {{1, "Usage\r\n(contd) 1:  more usage"}, {2, "Cannot open $"}, {23, "prettify has no memory"}}) +
    Section("showmsg", {{23, "no memory"}}) +
    Section("setup", {{23, "Target directory?"}, {49, "setup has no memory"}}));

// Message 1 of `lines` lines ("line 01", ...), then message 2 unless the
// message is to end the file.
std::string LongMessage(int lines = 60, bool last = false) {
    std::string text = "line 01";
    for (int i = 2; i <= lines; ++i)
        text += "\r\n(contd) 1:line " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    std::map<int, std::string> texts = {{1, text}};
    if (!last) texts[2] = "after";
    return DosLines(Section("(all)", {{21, "-- more --"}}) + Section("prettify", texts));
}

// A scratch tree with a copy of showmsg in bin/ (under a name of its own), an
// empty directory to start it in and another for PATH, so that no database
// of the build is found.
class FrameTest : public ::testing::Test {
protected:
    support::ScratchDir scratch;
    std::string bin = scratch / "bin";
    std::string empty = scratch / "empty";
    std::string nowhere = scratch / "nowhere";

    void SetUp() override {
        fs::create_directories(bin);
        fs::create_directories(empty);
        fs::create_directories(nowhere);
        Install("showmsg");
    }

    std::string Install(const std::string& name) {
        std::string path = bin + "/" + name;
        fs::copy_file(support::ToolPath("showmsg"), path, fs::copy_options::overwrite_existing);
        return path;
    }

    RunResult Show(const std::vector<std::string>& args, RunOptions options = {},
                   const std::string& program = "showmsg") {
        if (options.Cwd.empty()) options.Cwd = empty;
        bool hasPath = false;
        for (const auto& e : options.Env) hasPath = hasPath || e.rfind("PATH=", 0) == 0;
        if (!hasPath) options.Env.push_back("PATH=" + nowhere);
        options.Unset.insert(options.Unset.end(), {"COUNTRY", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
        return support::Run(bin + "/" + program, args, options);
    }

    // The value of a "name=value" line that the state step writes.
    static std::string State(const std::string& out, const std::string& name) {
        size_t at = out.find(name + "=");
        if (at == std::string::npos) return "<none>";
        size_t end = out.find('\n', at);
        return out.substr(at + name.size() + 1, end - at - name.size() - 1);
    }
};

TEST_F(FrameTest, DatabaseBesideTheProgram) {
    support::WriteFile(bin + "/tools.ini", Database);
    RunResult r = Show({"prettify", "state", "2,x.pas"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(State(r.Out, "database"), DosPath(bin) + "\\tools.ini");
    EXPECT_EQ(State(r.Out, "file"), "showmsg");
    EXPECT_EQ(State(r.Out, "section"), "prettify");
    EXPECT_EQ(State(r.Out, "prompt"), "-- more --");
    EXPECT_EQ(State(r.Out, "country"), "1");  // none set, and the C locale
    EXPECT_EQ(r.Err, "prettify: Cannot open x.pas\n");
}

TEST_F(FrameTest, AHostProgramNameIsKeptWhole) {
    // A host file name cut to eight characters would be another name, so
    // the escape shows it whole.
    Install("showmessages");
    support::WriteFile(bin + "/tools.ini", DosLines({"prettify 1:\xF5n!"}));
    RunResult r = Show({"prettify", "state", "1"}, {}, "showmessages");
    EXPECT_EQ(State(r.Out, "file"), "showmessages");
    EXPECT_EQ(r.Err, "prettify: showmessages!\n");
}

TEST_F(FrameTest, DatabaseAlongPath) {
    fs::create_directories(scratch / "lib");
    support::WriteFile(scratch / "lib/tools.ini", Database);
    RunResult r = Show({"prettify", "state", "1"}, {.Env = {"PATH=" + nowhere + ":" + scratch / "lib"}});
    EXPECT_EQ(State(r.Out, "database"), DosPath(scratch / "lib") + "\\tools.ini");
    EXPECT_EQ(r.Err, "Usage\n  more usage\n");
}

TEST_F(FrameTest, DatabaseAlongPathPastItsTwoHundredAndFiftyFifthCharacter) {
    fs::create_directories(scratch / "lib");
    support::WriteFile(scratch / "lib/tools.ini", Database);
    std::string path;
    for (int i = 0; i < 12; ++i) path += nowhere + "/" + std::string(20, static_cast<char>('a' + i)) + ":";
    ASSERT_GT(path.size(), 300u);
    RunResult r = Show({"prettify", "state", "1"}, {.Env = {"PATH=" + path + scratch / "lib"}});
    EXPECT_EQ(State(r.Out, "database"), DosPath(scratch / "lib") + "\\tools.ini");
    EXPECT_EQ(r.Err, "Usage\n  more usage\n");
}

TEST_F(FrameTest, BareNameInTheCurrentDirectory) {
    // Started from its own directory: that directory is not searched first,
    // the bare name finds the file there at the end.
    support::WriteFile(bin + "/tools.ini", Database);
    RunResult r = Show({"prettify", "state", "2,a"}, {.Cwd = bin});
    EXPECT_EQ(State(r.Out, "database"), "tools.ini");
    EXPECT_EQ(r.Err, "prettify: Cannot open a\n");

    fs::remove(bin + "/tools.ini");
    support::WriteFile(empty + "/tools.ini", Database);
    r = Show({"prettify", "state", "2,b"});
    EXPECT_EQ(State(r.Out, "database"), "tools.ini");
    EXPECT_EQ(r.Err, "prettify: Cannot open b\n");
}

TEST_F(FrameTest, SearchOrder) {
    // The names the directory search tries, in order, from the DOS trace.
    auto searched = [&](const std::string& cwd) {
        std::string trace = scratch / "trace";
        fs::remove(trace);
        Show({"prettify"}, {.Env = {"PC_TRACE=" + trace, "PATH=" + scratch / "a:" + scratch / "b"}, .Cwd = cwd});
        std::vector<std::string> names;
        std::string log = support::ReadFile(trace);
        for (size_t at = log.find("int21 ah=4e "); at != std::string::npos; at = log.find("int21 ah=4e ", at + 1))
            names.push_back(log.substr(at, log.find('\n', at) - at));
        return names;
    };
    auto tried = [&](const std::string& directory, const std::string& name) {
        return "int21 ah=4e cx=0021 name=\"" + (directory.empty() ? "" : DosPath(scratch / directory) + "\\") +
               name + "\"";
    };
    // Ordinary files only, beside the program first, then along PATH, then
    // the bare name; tools.ini alone, as no locale names a language.
    EXPECT_EQ(searched(empty), (std::vector<std::string>{tried("bin", "tools.ini"), tried("a", "tools.ini"),
                                                         tried("b", "tools.ini"), tried("", "tools.ini")}));
    // Started from its own directory, the bare name stands for that one.
    EXPECT_EQ(searched(bin),
              (std::vector<std::string>{tried("a", "tools.ini"), tried("b", "tools.ini"), tried("", "tools.ini")}));

    fs::create_directories(scratch / "b");
    support::WriteFile(scratch / "b/tools.ini", Database);
    support::WriteFile(bin + "/tools.ini", Database);
    RunResult r = Show({"prettify", "state"}, {.Env = {"PATH=" + scratch / "b"}});
    EXPECT_EQ(State(r.Out, "database"), DosPath(bin) + "\\tools.ini");
    r = Show({"prettify", "state"}, {.Env = {"PATH=" + scratch / "b"}, .Cwd = bin});
    EXPECT_EQ(State(r.Out, "database"), DosPath(scratch / "b") + "\\tools.ini");
}

TEST_F(FrameTest, NoDatabaseGivesTheFallbackLine) {
    RunResult r = Show({"prettify", "2,x", "t2", "c16,y"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "[]\n");
    EXPECT_EQ(r.Err,
              "prettify: Error 2 (error string database file not found)\n"
              "prettify: Error 16 (error string database file not found)\n");
}

TEST_F(FrameTest, DatabaseByCountry) {
    support::WriteFile(bin + "/tools.ini", Database);
    support::WriteFile(bin + "/tools.049", DosLines({"prettify 1:deutsch"}));
    support::WriteFile(bin + "/tools.007", DosLines({"prettify 1:russkij"}));
    RunResult r = Show({"prettify", "state", "t1"}, {.Env = {"COUNTRY=049"}});
    EXPECT_EQ(State(r.Out, "country"), "49");
    EXPECT_EQ(State(r.Out, "database"), DosPath(bin) + "\\tools.049");
    EXPECT_NE(r.Out.find("[deutsch]\n"), std::string::npos);
    r = Show({"prettify", "t1"}, {.Env = {"COUNTRY=007"}});
    EXPECT_EQ(r.Out, "[russkij]\n");
    r = Show({"prettify", "t1"});
    EXPECT_EQ(r.Out, "[]\n");  // message 1 of tools.ini has continuation lines

    // A country without a database of its own reads tools.ini, also when
    // tools.ini lies further along the search list than the program.
    fs::remove(bin + "/tools.ini");
    fs::create_directories(scratch / "lib");
    support::WriteFile(scratch / "lib/tools.ini", Database);
    r = Show({"prettify", "state", "2,x"}, {.Env = {"COUNTRY=033", "PATH=" + scratch / "lib"}});
    EXPECT_EQ(State(r.Out, "database"), DosPath(scratch / "lib") + "\\tools.ini");
    EXPECT_EQ(r.Err, "prettify: Cannot open x\n");
}

TEST_F(FrameTest, RedirectedHandlesAreBufferedText) {
    support::WriteFile(bin + "/tools.ini", Database);
    // Both handles are pipes: results on handle 1, messages on handle 2, each
    // complete at the end because ExitProgram closes both texts.
    RunResult r = Show({"prettify", "state", "2,one", "c21", "2,two"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(State(r.Out, "interactive"), "0");
    EXPECT_EQ(r.Err,
              "prettify: Cannot open one\n"
              "prettify: -- more --\n"
              "prettify: Cannot open two\n");
}

TEST_F(FrameTest, OutputIsWrittenBeforeMessagesAtTheEnd) {
    // Both handles on one file: each text keeps what it is given until
    // ExitProgram closes OutputFile and then MessageFile, so the result that
    // came second in time stands first in the file.
    support::WriteFile(bin + "/tools.ini", Database);
    std::string both = scratch / "both.txt";
    RunResult r = support::Run("/bin/sh", {"-c", Quote(bin + "/showmsg") + " prettify 2,x t2 > " + Quote(both) + " 2>&1"},
                               {.Env = {"PATH=" + nowhere}, .Unset = {"COUNTRY"}, .Cwd = empty});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(support::ReadFile(both), "[Cannot open $]\nprettify: Cannot open x\n");
}

TEST_F(FrameTest, OutOfMemoryAfterStartUp) {
    support::WriteFile(bin + "/tools.ini", Database);
    RunResult r = Show({"prettify", "oom"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "prettify: prettify has no memory\n");
    // setup's own message 23 is one of its questions: out of memory is 49 there.
    r = Show({"setup", "oom"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "setup: setup has no memory\n");
}

TEST_F(FrameTest, BreakNotYetActedOnStillEndsWith255) {
    // A break recorded after the last safe point: messages to a pipe stay
    // buffered, so nothing checks for it before the end. The output files are
    // closed first, then the speaker goes off and the run ends with 255.
    support::WriteFile(bin + "/tools.ini", Database);
    std::string trace = scratch / "trace";
    for (const auto& steps : {std::vector<std::string>{"prettify", "break"},
                              std::vector<std::string>{"prettify", "2,x", "break"}}) {
        fs::remove(trace);
        RunResult r = Show(steps, {.Env = {"PC_TRACE=" + trace}});
        EXPECT_EQ(r.ExitCode, 255) << steps.size();
        EXPECT_EQ(r.Err, steps.size() == 3 ? "prettify: Cannot open x\n" : "");
        std::string log = support::ReadFile(trace);
        size_t speaker = log.rfind("out 61 ");
        size_t end = log.rfind("int21 ah=4c al=ff");
        ASSERT_NE(speaker, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LT(speaker, end);
    }
}

TEST(HeapErrorHandler, AnEmptyRequestJustFails) {
    // Nothing is shown and the program goes on (an exit would end the test).
    EXPECT_EQ(HeapErrorHandler(0), heap::HookAnswer::Fail);
}

// Terminal tests: the tool runs in a tmux terminal of 80 x 25.
class FrameTerminalTest : public FrameTest {
protected:
    std::string Command(const std::string& program, const std::string& args) {
        return "cd " + Quote(empty) + " && unset COUNTRY && PATH=" + Quote(nowhere) + " " +
               Quote(bin + "/" + program) + " " + args;
    }
};

TEST_F(FrameTerminalTest, PagerPausesEveryPage) {
    support::WriteFile(bin + "/tools.ini", LongMessage());

    support::Terminal term(Command("showmsg", "prettify 1 2,x"));
    ASSERT_TRUE(term.WaitFor("-- more --"));
    auto screen = term.Screen();
    ASSERT_GE(screen.size(), 25u);
    EXPECT_EQ(screen[0], "line 01");
    EXPECT_EQ(screen[23], "line 24");
    EXPECT_EQ(screen[24], "-- more --");

    term.SendKeys("x");  // other keys are ignored
    term.SendKeys("Space");
    ASSERT_TRUE(term.WaitFor("line 48"));
    ASSERT_TRUE(term.WaitFor("-- more --"));
    screen = term.Screen();
    EXPECT_EQ(screen[0], "line 25");
    EXPECT_EQ(screen[23], "line 48");
    EXPECT_EQ(screen[24], "-- more --");

    term.SendKeys("Space");
    ASSERT_TRUE(term.WaitFor("prettify: after"));
    EXPECT_EQ(term.WaitExit(), 0);
    screen = term.Screen();
    EXPECT_EQ(screen[0], "line 49");
    EXPECT_EQ(screen[11], "line 60");
}

TEST_F(FrameTerminalTest, PagerStopKeys) {
    support::WriteFile(bin + "/tools.ini", LongMessage());
    for (const char* key : {"Escape", "q", "Q", "C-c"}) {
        support::Terminal term(Command("showmsg", "prettify 1 2,x"));
        ASSERT_TRUE(term.WaitFor("-- more --")) << key;
        term.SendKeys(key);
        // The caller goes on as if the message had been shown (Ctrl-C too is
        // only a key here, not a break); no line end follows the prompt.
        EXPECT_EQ(term.WaitExit(), 0) << key;
        // The message's empty line has scrolled the screen by two rows.
        auto screen = term.Screen();
        ASSERT_GE(screen.size(), 25u);
        EXPECT_EQ(screen[21], "line 24") << key;
        EXPECT_EQ(screen[22], "-- more --prettify: after") << key;
        for (const auto& row : screen) EXPECT_EQ(row.find("line 25"), std::string::npos) << key;
    }
}

TEST_F(FrameTerminalTest, ExactPagePausesOnlyWhenAnotherLineFollows) {
    // Followed by message 2: one pause after line 24.
    support::WriteFile(bin + "/tools.ini", LongMessage(24));
    support::Terminal term(Command("showmsg", "prettify 1 2,x"));
    ASSERT_TRUE(term.WaitFor("-- more --"));
    EXPECT_EQ(term.Screen()[23], "line 24");
    term.SendKeys("Space");
    ASSERT_TRUE(term.WaitFor("prettify: after"));
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(term.Screen()[0], "prettify: after");

    // The last lines of the file: no pause at all.
    support::WriteFile(bin + "/tools.ini", LongMessage(24, true));
    support::Terminal last(Command("showmsg", "prettify 1"));
    EXPECT_EQ(last.WaitExit(), 0);
    auto screen = last.Screen();
    EXPECT_EQ(screen[0], "line 01");
    EXPECT_EQ(screen[23], "line 24");
    for (const auto& row : screen) EXPECT_EQ(row.find("-- more --"), std::string::npos);
}

TEST_F(FrameTerminalTest, OneLineWindowIsNotPaged) {
    // The bottom row is row 0: a page length of 0 means no pauses.
    support::WriteFile(bin + "/tools.ini", LongMessage());
    std::string err = scratch / "err.txt";
    support::Terminal term(Command("showmsg", "prettify 1 2,x 2> " + Quote(err)), 80, 1);
    EXPECT_EQ(term.WaitExit(), 0);
    std::string messages = support::ReadFile(err);
    EXPECT_EQ(messages.rfind("line 01\n", 0), 0u);
    EXPECT_NE(messages.find("line 60\nprettify: after\n"), std::string::npos);
}

TEST_F(FrameTerminalTest, RedirectedOutputIsNotPaged) {
    support::WriteFile(bin + "/tools.ini", LongMessage());

    std::string out = scratch / "out.txt";
    support::Terminal term(Command("showmsg", "prettify state 1 > " + Quote(out)));
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_TRUE(term.WaitFor("line 60"));
    for (const auto& row : term.Screen()) EXPECT_EQ(row.find("-- more --"), std::string::npos);
    EXPECT_EQ(State(support::ReadFile(out), "interactive"), "0");
}

TEST_F(FrameTerminalTest, InputRedirectedIsNotInteractive) {
    support::WriteFile(bin + "/tools.ini", Database);
    support::Terminal term(Command("showmsg", "prettify state < /dev/null"));
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_TRUE(term.WaitFor("interactive=0"));
    support::Terminal console(Command("showmsg", "prettify state"));
    EXPECT_EQ(console.WaitExit(), 0);
    EXPECT_TRUE(console.WaitFor("interactive=1"));
}

TEST_F(FrameTerminalTest, OutOfMemoryWhileOpeningTheOutputFiles) {
    support::WriteFile(bin + "/tools.ini", Database);
    support::Terminal term(Command("showmsg", "oomstart"));
    EXPECT_EQ(term.WaitExit(), 1);
    EXPECT_TRUE(term.WaitFor("showmsg: no memory"));

    // Named setup, its file name selects setup's section, where it is 49.
    Install("setup");
    support::Terminal setup(Command("setup", "oomstart"));
    EXPECT_EQ(setup.WaitExit(), 1);
    EXPECT_TRUE(setup.WaitFor("setup: setup has no memory"));
}

TEST_F(FrameTerminalTest, CtrlCEndsWith255AndRestoresTheTerminal) {
    support::WriteFile(bin + "/tools.ini", Database);
    std::string before = scratch / "before", after = scratch / "after", trace = scratch / "trace";
    // The shell traps the interrupt so that it outlives the tool and can
    // compare the terminal settings.
    support::Terminal term("trap : INT; stty -g > " + Quote(before) + "; PC_TRACE=" + Quote(trace) + "; export PC_TRACE; " +
                           Command("showmsg", "prettify wait") + "; r=$?; stty -g > " + Quote(after) + "; (exit $r)");
    ASSERT_TRUE(term.WaitFor("waiting"));
    term.SendKeys("C-c");
    EXPECT_EQ(term.WaitExit(), 255);
    EXPECT_EQ(support::ReadFile(after), support::ReadFile(before));
    EXPECT_FALSE(support::ReadFile(before).empty());

    // After the break: the vector back to what it held, the speaker gate off,
    // then the end with 255.
    std::string log = support::ReadFile(trace);
    auto lineAt = [&](size_t at) { return log.substr(at, log.find('\n', at) - at); };
    size_t installed = log.find("int21 ah=25 al=1b");
    size_t restored = log.find("int21 ah=25 al=1b", installed + 1);
    size_t speaker = log.rfind("out 61 ");
    size_t end = log.rfind("int21 ah=4c al=ff");
    ASSERT_NE(installed, std::string::npos);
    ASSERT_NE(restored, std::string::npos);
    ASSERT_NE(speaker, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(installed, restored);
    EXPECT_NE(lineAt(restored), lineAt(installed));  // the saved vector, not the handler
    EXPECT_LT(restored, speaker);
    EXPECT_LT(speaker, end);
}

TEST_F(FrameTerminalTest, OutOfMemoryBeforeTheScreenHasBuffersIsStillReported) {
    // Too small a heap even for the screen device's buffers: the report goes
    // to standard error as plain text.
    support::WriteFile(bin + "/tools.ini", DosLines(Section("showmsg", {{23, "No memory left."}})));
    for (const char* heap : {"100", "300"}) {
        support::Terminal term("export PC_HEAP=" + std::string(heap) + "; " + Command("showmsg", "prettify 1"));
        EXPECT_EQ(term.WaitExit(), 1) << heap;
        EXPECT_EQ(term.Screen()[0], "showmsg: No memory left.") << heap;
    }
}

TEST_F(FrameTerminalTest, ReadKeyCode) {
    support::Terminal idle(Command("showmsg", "prettify key"));
    EXPECT_EQ(idle.WaitExit(), 0);
    EXPECT_TRUE(idle.WaitFor("key=0"));

    support::Terminal term(Command("showmsg", "prettify keys"));
    ASSERT_TRUE(term.WaitFor("reading keys"));
    term.Type("a");
    ASSERT_TRUE(term.WaitFor("key=97"));
    term.SendKeys("Up");
    ASSERT_TRUE(term.WaitFor("key=328"));  // 100h + scan code 48h
    term.SendKeys("M-x");
    ASSERT_TRUE(term.WaitFor("key=301"));  // Alt-X: 100h + scan code 2Dh
    term.SendKeys("Space");
    ASSERT_TRUE(term.WaitFor("key=32"));
    term.SendKeys("Escape");
    EXPECT_EQ(term.WaitExit(), 0);
}

}  // namespace
