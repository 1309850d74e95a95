// The dialogue under piped answers and once in a real terminal: defaults,
// lower-case letters, refused answers that repeat only the prompt, a missing
// directory offered for creation, a file or a wildcard where a directory
// should be, a distribution of programs only, and a missing database.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "setup/distribution.h"

namespace {

using namespace setup_test;

const std::string ChoicePrompt = "M = move, C = copy, N = nothing, Enter = default: ";
const std::string YesNoPrompt = "Y = yes, N = no, Enter = default: ";

class DialogueTest : public ::testing::Test {
protected:
    std::string Saved() { return support::ReadFile((dist_ / "setup.cfg").string()); }
    Distribution dist_;
};

TEST_F(DialogueTest, EnterKeepsEveryDefault) {
    auto result = dist_.Setup({}, Lines({"", "", "", "", "", "", "", ""}));
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::string base = DosForm(dist_.Root());
    EXPECT_EQ(Saved(), "0\r\ninline\r\ntpc\r\n/$g+ $(DFLAG) /u$(LIB) /o$(LIB) /i$(INCLUDE)\r\n" + base + "\r\n" + base +
                           "\\dist\r\n" + base + "\\bin\r\n" + base + "\\lib\r\n" + base + "\\include\r\n");
    // Each question shows its lines, its default and its prompt once.
    // The default directory is shown as the host names it.
    EXPECT_NE(result.Err.find("Which directory shall the programs be installed in?\n(Default: " + dist_.Root().string() +
                              "/bin):\nNew value, or Enter for the default: \n"),
              std::string::npos)
        << result.Err;
    EXPECT_EQ(Count(result.Err, "(Default: "), 8);
    EXPECT_EQ(Count(result.Err, ChoicePrompt), 0);
}

TEST_F(DialogueTest, AnswersAreTrimmedAndLettersTakenInLowerCase) {
    fs::path tools = dist_.Outside("tools");
    fs::create_directory(tools);
    auto result = dist_.Setup({}, Lines({"  " + tools.string() + "\t", " c ", "", "", "y", " bpc ", "-q", "", "D:\\X"}));
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Saved().substr(0, 16), "1\r\ninline\r\nbpc\r\n");
    EXPECT_NE(Saved().find("\r\n-q\r\n"), std::string::npos);
    EXPECT_NE(Saved().find("\r\nD:\\X\r\n" + tools.string() + "\r\n"), std::string::npos) << Saved();
    EXPECT_TRUE(fs::exists(tools / "setup"));
}

TEST_F(DialogueTest, RefusedAnswerRepeatsOnlyThePrompt) {
    fs::path tools = dist_.Outside("tools");
    fs::create_directory(tools);
    auto result = dist_.Setup({}, Lines({tools.string(), "copy", "x", "Y", "c", "", "", "maybe", "yy", "n", "", "", "", ""}));
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Count(result.Err, ChoicePrompt), 4);
    EXPECT_EQ(Count(result.Err, "Shall the files of the distribution's BIN directory"), 1);
    EXPECT_EQ(Count(result.Err, "(Default: N):\n" + ChoicePrompt + "\n" + ChoicePrompt), 1);
    EXPECT_EQ(Count(result.Err, YesNoPrompt), 3);
    EXPECT_EQ(Count(result.Err, "Switch the user option on"), 1);
    EXPECT_TRUE(fs::exists(tools / "setup"));
}

TEST_F(DialogueTest, MissingDirectoryIsOfferedForCreation) {
    fs::path made = dist_.Outside("made"), declined = dist_.Outside("declined");
    auto result = dist_.Setup({}, Lines({made.string(), "c", "", declined.string(), "c", "n", "", "", "", "", "", ""}));
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Err.find("setup: The directory " + made.string() + " does not exist.\nShall it be created?\n"
                              "(Default: Y):\n" + YesNoPrompt),
              std::string::npos)
        << result.Err;
    EXPECT_TRUE(fs::exists(made / "setup"));
    EXPECT_FALSE(fs::exists(declined));

    // Every missing directory above it is made too, as mkdir -p makes them,
    // each named; a typed separator at the end (shell completion's) is
    // dropped.
    fs::path deep = dist_.Outside("a/b/c");
    result = dist_.Setup({}, Lines({deep.string() + "/", "c", "y", "", "", "", "", "", "", ""}));
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    for (const char* level : {"a", "a/b", "a/b/c"})
        EXPECT_NE(result.Err.find("setup: Created the directory " + dist_.Outside(level).string() + ".\n"),
                  std::string::npos)
            << level << result.Err;
    EXPECT_TRUE(fs::exists(deep / "setup"));
    EXPECT_NE(Saved().find("\r\n" + deep.string() + "\r\n"), std::string::npos) << Saved();

    // A level that cannot be made (a file has its name) is named; the run
    // goes on to its end, and then says that it is not complete.
    support::WriteFile(dist_.Outside("plain").string(), "x");
    fs::path blocked = dist_.Outside("plain/sub");
    result = dist_.Setup({}, Lines({blocked.string(), "c", "y", "", "", "", "", "", "", ""}));
    EXPECT_EQ(result.ExitCode, 4) << result.Err;
    EXPECT_NE(result.Err.find("setup: Cannot create the directory " + blocked.string() + "."), std::string::npos)
        << result.Err;
    EXPECT_NE(result.Err.find("Writing units/config"), std::string::npos);
}

// A path that would fill the line gives way at its start, so that the
// message keeps its end.
TEST_F(DialogueTest, LongPathsKeepTheEndOfTheirMessage) {
    // A file in the way, so that the long level cannot be made.
    support::WriteFile(dist_.Outside("missing").string(), "x");
    std::string deep = dist_.Outside("").string() + "missing/" + std::string(240, 'd');
    auto result = dist_.Setup({}, Lines({deep, "c", "y", "", "", "", "", "", "", ""}));
    EXPECT_EQ(result.ExitCode, 4) << result.Err;
    std::string tail = std::string(200, 'd');
    EXPECT_NE(result.Err.find("setup: The directory ..."), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find(tail + " does not exist.\n"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find(tail + ".\n"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("setup: Cannot create the directory ..."), std::string::npos) << result.Err;
}

TEST_F(DialogueTest, NamesThatAreNoDirectoryAreAskedAgain) {
    fs::path file = dist_.Outside("file");
    support::WriteFile(file.string(), "x");
    fs::create_directory(dist_.Outside("a b"));
    fs::path tools = dist_.Outside("tools");
    fs::create_directory(tools);
    const std::string names[] = {file.string(), dist_.Outside("*").string(), dist_.Outside("a b").string(),
                                 dist_.Outside("x;y").string(), dist_.Outside("t>u").string(),
                                 dist_.Outside("c|d").string(), "C:\\", "/"};
    for (const std::string& name : names) {
        fs::remove(dist_ / "setup.cfg");
        auto result = dist_.Setup({}, Lines({name, tools.string(), "c", "", "", "", "", "", "", ""}));
        // The refused name is explained and the question asked again; the
        // next answer is taken, and the refused one is nowhere saved.
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        if (name == file.string())
            EXPECT_NE(result.Err.find("\n" + name + " is not a directory.\n"), std::string::npos) << result.Err;
        else if (name == "C:\\" || name == "/")
            // Named in host form: drive C: is the host's root.
            EXPECT_NE(result.Err.find("\nsetup: / names a drive or ends in a separator"), std::string::npos)
                << result.Err;
        else
            EXPECT_NE(result.Err.find("\nsetup: " + name + " holds a blank or one of * ? < > | \" + = ; , [ ], which "
                                      "the command interpreter would not read as part of a name.\n"),
                      std::string::npos)
                << result.Err;
        EXPECT_EQ(Count(result.Err, "Which directory shall the programs be installed in?"), 2) << name;
        EXPECT_EQ(Saved().find(name + "\r\n"), std::string::npos) << Saved();
        EXPECT_TRUE(fs::exists(tools / "setup")) << name;
        EXPECT_EQ(result.Err.find("Shall it be created?"), std::string::npos) << name;
        fs::remove_all(tools);
        fs::create_directory(tools);
    }
    // A quiet run, which asks nothing, keeps the saved value, says why it
    // cannot be used and ends as not complete.
    support::WriteFile((dist_ / "setup.cfg").string(), "0\r\ni\r\nt\r\no\r\nC:\\\r\nd\r\n" +
                                                          dist_.Outside("a b").string() + "\r\nl\r\ni\r\n");
    auto quiet = dist_.Setup({"-q"});
    EXPECT_EQ(quiet.ExitCode, 4) << quiet.Err;
    EXPECT_NE(quiet.Err.find("setup: " + dist_.Outside("a b").string() + " holds a blank"), std::string::npos)
        << quiet.Err;
    EXPECT_NE(quiet.Err.find("setup: LOCATE.BAT and MAN.BAT were not written: " + dist_.Outside("a b").string()),
              std::string::npos)
        << quiet.Err;
    EXPECT_EQ(Distribution::Files(dist_.Outside("a b")).size(), 0u);
    EXPECT_FALSE(fs::exists(dist_.Outside("t>u")));
}

TEST_F(DialogueTest, ProgramsOnlyDistributionAsksOnlyForThePrograms) {
    fs::remove_all(dist_ / "units");
    fs::path tools = dist_.Outside("tools");
    auto result = dist_.Setup({}, Lines({tools.string(), "c", "y"}));
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Count(result.Err, "(Default: "), 3) << result.Err;  // directory, action, creation
    EXPECT_EQ(result.Err.find("compiler"), std::string::npos);
    EXPECT_FALSE(fs::exists(dist_ / "units"));
    EXPECT_TRUE(fs::exists(tools / "man.bat"));
    EXPECT_EQ(Saved().substr(0, 16), "0\r\ninline\r\ntpc\r\n");
}

// Without its texts the dialogue would run blind: blank questions, and an
// empty yes/no default that reads as yes. It stops before the first
// question; a quiet run asks nothing and goes on.
TEST_F(DialogueTest, WithoutAnyDatabaseNoQuestionIsAsked) {
    for (const char* db : {"tools.ini", "tools.049"}) fs::remove(dist_ / "bin" / db);
    fs::path tools = dist_.Outside("tools");
    auto result = dist_.Setup({}, Lines({tools.string(), "c", "y", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(result.ExitCode, 3) << result.Err;
    EXPECT_NE(result.Err.find("setup: Error 3 (error string database file not found)"), std::string::npos);
    EXPECT_NE(result.Err.find("setup: Error 17 (error string database file not found)\n"), std::string::npos)
        << result.Err;
    EXPECT_EQ(result.Err.find("(: "), std::string::npos) << result.Err;
    EXPECT_FALSE(fs::exists(tools));
    EXPECT_FALSE(fs::exists(dist_ / "setup.cfg"));
    EXPECT_FALSE(fs::exists(dist_ / "units/config"));

    support::WriteFile((dist_ / "setup.cfg").string(), "0\r\ni\r\nt\r\no\r\nC:\\\r\nd\r\n" +
                                                          DosForm(dist_ / "bin") + "\r\nl\r\ni\r\n");
    result = dist_.Setup({"-Q"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_TRUE(fs::exists(dist_ / "units/config"));
    EXPECT_TRUE(fs::exists(dist_ / "bin/man.bat"));
}

// The dialogue in a terminal: the typed answers are echoed where they were
// typed, each on its own line below its prompt.
TEST_F(DialogueTest, InATerminal) {
    fs::path trace = dist_.Outside("trace");
    fs::path tools = dist_.Outside("tools");
    support::Terminal terminal("cd " + dist_.Root().string() + " && PATH=/usr/bin:/bin TEMP=/tmp bin/setup", 80, 25,
                               {"PC_TRACE=" + trace.string()});
    auto reads = [&] { return Count(support::FileExists(trace.string()) ? support::ReadFile(trace.string()) : "", "int21 ah=0a"); };
    auto answer = [&](const std::string& text, int n) {
        for (int i = 0; i < 100 && reads() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GE(reads(), n);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!text.empty()) terminal.Type(text);
        terminal.SendKeys("Enter");
    };
    answer(tools.string(), 1);
    answer("c", 2);
    answer("", 3);
    ASSERT_TRUE(terminal.WaitFor("Which directory shall the library files"));
    std::vector<std::string> screen = terminal.Screen();
    bool echoed = false;
    for (size_t row = 0; row + 1 < screen.size(); ++row)
        if (screen[row] == ChoicePrompt + "c" && screen[row + 1].empty()) echoed = true;
    EXPECT_TRUE(echoed);
    for (int n = 4; n <= 10; ++n) answer("", n);
    EXPECT_EQ(terminal.WaitExit(), 0);
    EXPECT_TRUE(terminal.WaitFor("Writing " + tools.string() + "/man.bat"));
    EXPECT_TRUE(fs::exists(tools / "setup"));
}

// A distribution unpacked under a path with a blank proposes directories
// that the batch files cannot go in: kept, each is named with the reason,
// and the run ends with 4.
TEST_F(DialogueTest, ADistributionUnderABlankSaysWhyItsDirectoriesAreRefused) {
    fs::path root = dist_.Outside("with blank") / "dist";
    fs::create_directories(root.parent_path());
    fs::copy(dist_.Root(), root, fs::copy_options::recursive);
    support::RunOptions options;
    options.Cwd = root.string();
    options.Stdin = Lines({"", "", "", "", "", "", "", ""});
    options.Unset = {"COMSPEC", "PC_4DOS", "TMP"};
    options.Env = {"PATH=/usr/bin:/bin", "TEMP=/tmp"};
    support::RunResult result = support::Run((root / "bin/setup").string(), {}, options);
    EXPECT_EQ(result.ExitCode, 4) << result.Err;
    for (const char* directory : {"bin", "lib", "include"})
        EXPECT_NE(result.Err.find("setup: " + (root / directory).string() + " holds a blank or one of"),
                  std::string::npos)
            << directory << result.Err;
    EXPECT_NE(result.Err.find("LOCATE.BAT and MAN.BAT were not written"), std::string::npos) << result.Err;
}

// Ctrl-D typed at a question ends setup as the end of input would end any
// Linux program's dialogue: nothing is saved, and the exit code says so.
// Inside a line it is no character and leaves the line as it was.
TEST_F(DialogueTest, CtrlDAtAQuestionInATerminalSavesNothing) {
    fs::path trace = dist_.Outside("trace");
    fs::remove(dist_ / "setup.cfg");
    support::Terminal terminal("cd " + dist_.Root().string() + " && PATH=/usr/bin:/bin TEMP=/tmp bin/setup", 80, 25,
                               {"PC_TRACE=" + trace.string()});
    auto reads = [&] { return Count(support::FileExists(trace.string()) ? support::ReadFile(trace.string()) : "", "int21 ah=0a"); };
    auto waitRead = [&](int n) {
        for (int i = 0; i < 200 && reads() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GE(reads(), n);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    waitRead(1);
    terminal.SendKeys("Enter");
    waitRead(2);
    terminal.Type("ab");
    terminal.SendKeys("C-d");
    ASSERT_TRUE(terminal.WaitFor("New value, or Enter for the default: ab"));
    terminal.SendKeys("BSpace");
    terminal.SendKeys("BSpace");
    terminal.SendKeys("C-d");
    EXPECT_EQ(terminal.WaitExit(), 3);
    EXPECT_TRUE(terminal.WaitFor("The input ended at a question; nothing was saved."));
    EXPECT_FALSE(fs::exists(dist_ / "setup.cfg"));
    EXPECT_FALSE(fs::exists(dist_ / "units/config"));
}

// Editing keys at a question in a terminal are DOS's: Left takes a
// character back, another cursor or function key enters nothing, Esc
// clears what was typed. No escape byte reaches the
// answers or the files made from them.
TEST_F(DialogueTest, EditingKeysInATerminalLeaveNoEscapeBytes) {
    fs::path trace = dist_.Outside("trace");
    fs::path tools = dist_.Outside("tools");
    support::Terminal terminal("cd " + dist_.Root().string() + " && PATH=/usr/bin:/bin TEMP=/tmp bin/setup", 80, 25,
                               {"PC_TRACE=" + trace.string()});
    auto reads = [&] { return Count(support::FileExists(trace.string()) ? support::ReadFile(trace.string()) : "", "int21 ah=0a"); };
    auto waitRead = [&](int n) {
        for (int i = 0; i < 200 && reads() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GE(reads(), n);
    };
    waitRead(1);
    terminal.Type("junk");
    terminal.SendKeys("Left");
    terminal.SendKeys("Escape");
    // Esc is told from a key's sequence by the pause after it: the line
    // shows it was cleared before the next key goes in.
    ASSERT_TRUE(terminal.WaitFor("jun\\"));
    // The left cursor key takes the extra character back.
    terminal.Type(tools.string() + "x");
    terminal.SendKeys("Left");
    terminal.SendKeys("Enter");
    const char* rest[] = {"c", "", "", "", ""};  // copy, create it, lib, include, user option
    for (int n = 2; n <= 6; ++n) {
        waitRead(n);
        if (*rest[n - 2]) terminal.Type(rest[n - 2]);
        terminal.SendKeys("Enter");
    }
    waitRead(7);
    terminal.Type("bpc");
    terminal.SendKeys("Up");
    terminal.SendKeys("F1");
    terminal.SendKeys("Home");
    terminal.SendKeys("Enter");
    for (int n = 8; n <= 10; ++n) {
        waitRead(n);
        terminal.SendKeys("Enter");
    }
    ASSERT_EQ(terminal.WaitExit(), 0);
    std::string saved = Saved();
    EXPECT_EQ(saved.find('\x1b'), std::string::npos);
    EXPECT_NE(saved.find("\r\nbpc\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n" + tools.string() + "\r\n"), std::string::npos) << saved;
    for (const fs::path& made : {dist_ / "units/config", tools / "man.bat", tools / "locate.bat"}) {
        ASSERT_TRUE(fs::exists(made)) << made;
        EXPECT_EQ(support::ReadFile(made.string()).find('\x1b'), std::string::npos) << made;
    }
    EXPECT_TRUE(fs::exists(tools / "setup"));
}

TEST_F(DialogueTest, CtrlCAtAQuestionEndsWith255) {
    // The shell traps the interrupt, so that it outlives setup and reports.
    support::Terminal terminal("trap : INT; cd " + dist_.Root().string() + " && bin/setup");
    ASSERT_TRUE(terminal.WaitFor("New value"));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    terminal.SendKeys("C-c");
    EXPECT_EQ(terminal.WaitExit(), 255);
    EXPECT_FALSE(fs::exists(dist_ / "setup.cfg"));
}

}  // namespace
