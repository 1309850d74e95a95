// The host's command interpreter: /c with a command, the options it accepts,
// the redirection of standard output to a DOS path, its built-ins (copy of a
// pattern into a directory among them) and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "paths.h"
#include "support/run.h"

namespace {

support::RunResult Interpreter(const std::vector<std::string>& arguments) {
    return support::RunTool("command", arguments);
}

class Command : public ::testing::Test {
protected:
    std::string Dos(const std::string& name) const { return DosPath(scratch_ / name); }
    std::string Content(const std::string& name) const { return support::ReadFile(scratch_ / name); }
    support::ScratchDir scratch_;
};

// A tool reads a shell command's output as DOS text: the host's UTF-8
// becomes code page 437, with the marked bytes where the code page has no
// character, in the capture's file and in a pipe alike; the command itself
// reaches the shell in UTF-8 again.
TEST_F(Command, AShellCommandsOutputForAToolIsDosText) {
    Interpreter({"/cprintf 'gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\\n' >" + Dos("log")});
    EXPECT_EQ(Content("log"), "gr\x94\xE1" "e \xFE" "E2\xFE" "82\xFE" "AC\n");
    auto piped = Interpreter({"/cecho größe"});
    EXPECT_EQ(piped.ExitCode, 0);
    EXPECT_EQ(piped.Out, "gr\x94\xE1" "e\n");
    // Characters cut between two reads of the pipe arrive whole.
    std::string many;
    for (int i = 0; i < 40000; ++i) many += "ö";
    support::WriteFile(scratch_ / "many", many);
    auto large = Interpreter({"/ccat " + scratch_ / "many"});
    EXPECT_EQ(large.Out, std::string(40000, '\x94'));
    EXPECT_EQ(Interpreter({"/cexit 3"}).ExitCode, 3);
}

TEST_F(Command, RunsTheCommandThroughTheHostShell) {
    auto result = Interpreter({"/cecho one two"});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Out, "one two\n");
}

TEST_F(Command, CommandLineMayComeSplitIntoWords) {
    EXPECT_EQ(Interpreter({"/c", "echo", "one", "two"}).Out, "one two\n");
    EXPECT_EQ(Interpreter({"/C", "echo", "x"}).Out, "x\n");
    EXPECT_EQ(Interpreter({"  /cecho x"}).Out, "x\n");
}

TEST_F(Command, SlashSlashOptionsAreAccepted) {
    EXPECT_EQ(Interpreter({"//ansi=no /cecho x"}).Out, "x\n");
    EXPECT_EQ(Interpreter({"//ansi=no", "//other", "/c", "echo", "x"}).Out, "x\n");
}

TEST_F(Command, RedirectsStandardOutputToADosPath) {
    support::WriteFile(scratch_ / "OUT.TMP", "old contents that are longer\n");
    auto result = Interpreter({"/cecho a.pas b.pas >" + Dos("OUT.TMP")});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(Content("OUT.TMP"), "a.pas b.pas\n");
}

TEST_F(Command, DoubleArrowAppends) {
    Interpreter({"/cecho first >" + Dos("log")});
    Interpreter({"/cecho second >> " + Dos("log")});
    EXPECT_EQ(Content("log"), "first\nsecond\n");
}

// The capture's file lies in the directory for temporary files, whose name
// may hold blanks: the target is the whole rest of the line, and nothing is
// written anywhere else.
TEST_F(Command, TargetMayHoldBlanks) {
    ASSERT_EQ(mkdir((scratch_ / "my temp").c_str(), 0777), 0);
    support::RunOptions inScratch;
    inScratch.Cwd = scratch_.Path();
    for (const char* arrow : {">", ">>"}) {
        std::remove((scratch_ / "my temp/X.TMP").c_str());
        auto result = support::RunTool("command", {"/cecho hi " + std::string(arrow) + Dos("my temp/X.TMP")},
                                       inScratch);
        EXPECT_EQ(result.ExitCode, 0) << arrow << result.Err;
        EXPECT_EQ(result.Out, "") << arrow;
        EXPECT_EQ(Content("my temp/X.TMP"), "hi\n") << arrow;
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(scratch_.Path()))
            entries.push_back(entry.path().filename());
        EXPECT_EQ(entries, (std::vector<std::string>{"my temp"})) << arrow;
    }
}

TEST_F(Command, ArrowInQuotesBelongsToTheCommand) {
    EXPECT_EQ(Interpreter({"/cecho 'a>b'"}).Out, "a>b\n");
    EXPECT_EQ(Interpreter({"/cecho \"x > y\" >" + Dos("q")}).Out, "");
    EXPECT_EQ(Content("q"), "x > y\n");
}

TEST_F(Command, TheRedirectionIsFoundAsTheShellQuotes) {
    struct Case {
        const char* Command;  // followed by >TARGET
        const char* Written;
    };
    const Case cases[] = {
        {"echo \\\"abc", "\"abc\n"},         // an escaped quote opens nothing
        {"echo \\'x", "'x\n"},
        {"echo \"a\\\"b\"", "a\"b\n"},        // a quote escaped inside double quotes
        {"echo 'a\\'", "a\\\n"},             // a backslash is plain between single quotes
        {"echo a\\>", "a>\n"},                // an escaped '>' is the command's own
        {"echo a\\>\\>", "a>>\n"},
    };
    for (const Case& c : cases) {
        std::remove((scratch_ / "t").c_str());
        auto result = Interpreter({std::string("/c") + c.Command + " >" + Dos("t")});
        EXPECT_EQ(result.ExitCode, 0) << c.Command;
        EXPECT_EQ(result.Out, "") << c.Command;
        EXPECT_EQ(Content("t"), c.Written) << c.Command;
    }
    EXPECT_EQ(Interpreter({"/cecho a\\>b"}).Out, "a>b\n");
    // An escaped '>' right before the redirection makes no >> of it.
    support::WriteFile(scratch_ / "u", "old\n");
    Interpreter({"/cecho a\\>>" + Dos("u")});
    EXPECT_EQ(Content("u"), "a>\n");
}

TEST_F(Command, ExitStatusIsTheCommands) {
    EXPECT_EQ(Interpreter({"/cexit 3"}).ExitCode, 3);
    EXPECT_EQ(Interpreter({"/cfalse >" + Dos("f")}).ExitCode, 1);
    EXPECT_EQ(Interpreter({"/c"}).ExitCode, 0);
}

TEST_F(Command, EmptyCommandStillCreatesTheTarget) {
    EXPECT_EQ(Interpreter({"/c >" + Dos("empty")}).ExitCode, 0);
    EXPECT_TRUE(support::FileExists(scratch_ / "empty"));
    EXPECT_EQ(Content("empty"), "");
}

TEST_F(Command, RemarkIsBuiltIn) {
    auto result = Interpreter({"/cREM anything at all >" + Dos("r")});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(Content("r"), "");
}

TEST_F(Command, BadTargetsFail) {
    auto drive = Interpreter({"/cecho x >D:\\x"});
    EXPECT_EQ(drive.ExitCode, 1);
    EXPECT_NE(drive.Err.find("Invalid drive"), std::string::npos);
    auto missing = Interpreter({"/cecho x >" + Dos("nodir/x")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("File creation error"), std::string::npos);
}

// The user's own link is followed as the user would expect; a link of
// anyone else (planted under a capture file's name in a directory others
// may write) is never written through.
TEST_F(Command, TheTargetFollowsOnlyTheUsersOwnLink) {
    std::filesystem::create_symlink(scratch_ / "real", scratch_ / "mine");
    EXPECT_EQ(Interpreter({"/cecho x >" + Dos("mine")}).ExitCode, 0);
    EXPECT_EQ(Content("real"), "x\n");
    if (geteuid() != 0) return;  // only root can make a link of another user
    support::WriteFile(scratch_ / "victim", "precious");
    std::filesystem::create_symlink(scratch_ / "victim", scratch_ / "planted");
    ASSERT_EQ(lchown((scratch_ / "planted").c_str(), 65534, 65534), 0);
    auto planted = Interpreter({"/cecho x >" + Dos("planted")});
    EXPECT_EQ(planted.ExitCode, 1);
    EXPECT_NE(planted.Err.find("File creation error"), std::string::npos);
    EXPECT_EQ(Content("victim"), "precious");
}

TEST_F(Command, WithoutSlashCItShowsItsUsage) {
    auto result = Interpreter({"echo x"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find("usage"), std::string::npos);
    EXPECT_EQ(Interpreter({}).ExitCode, 1);
}

// copy: every file the pattern matches goes into the directory, whole, with
// its mode and time; a hidden name, a subdirectory and a non-match stay.
class Copy : public Command {
protected:
    void SetUp() override {
        std::filesystem::create_directories(scratch_ / "src/sub");
        std::filesystem::create_directory(scratch_ / "to");
        support::WriteFile(scratch_ / "src/a.pas", "program a;");
        support::WriteFile(scratch_ / "src/B.PAS", std::string(200000, 'b'));
        support::WriteFile(scratch_ / "src/noext", "n");
        support::WriteFile(scratch_ / "src/.hidden", "h");
        chmod((scratch_ / "src/a.pas").c_str(), 0750);
    }
    std::vector<std::string> Copied() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch_ / "to"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Copy, EveryMatchingFileIntoTheDirectory) {
    for (const std::string& target : {Dos("to"), scratch_ / "to"}) {
        std::filesystem::remove_all(scratch_ / "to");
        std::filesystem::create_directory(scratch_ / "to");
        auto result = Interpreter({"/ccopy " + Dos("src") + "\\*.* " + target});
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(Copied(), (std::vector<std::string>{"B.PAS", "a.pas", "noext"})) << target;
        EXPECT_NE(result.Out.find("3 file(s) copied"), std::string::npos);
    }
    EXPECT_EQ(Content("to/B.PAS"), std::string(200000, 'b'));
    struct stat from, to;
    stat((scratch_ / "src/a.pas").c_str(), &from);
    stat((scratch_ / "to/a.pas").c_str(), &to);
    EXPECT_EQ(to.st_mode, from.st_mode);
    EXPECT_EQ(to.st_mtime, from.st_mtime);
}

TEST_F(Copy, PatternsAsDosMatchesThem) {
    auto result = Interpreter({"/c", "copy", Dos("src") + "\\*.PAS", Dos("to")});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Copied(), (std::vector<std::string>{"B.PAS", "a.pas"}));
    // A directory stands for all its files.
    result = Interpreter({"/cCOPY " + Dos("src") + " " + Dos("to")});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Copied().size(), 3u);
}

TEST_F(Copy, FailsUnlessEveryFileArrived) {
    struct Case {
        std::string line;
        const char* why;
    } cases[] = {
        {"/ccopy " + Dos("src") + "\\*.xyz " + Dos("to"), "no file matches"},
        {"/ccopy " + Dos("src") + "\\*.* " + Dos("missing"), "no such directory"},
        {"/ccopy " + Dos("src") + "\\*.* " + Dos("src") + "\\a.pas", "a file, not a directory"},
        {"/ccopy " + Dos("src") + "\\*.*", "no target"},
        {"/ccopy " + Dos("src") + "\\*.* " + Dos("to") + " extra", "a third word"},
        {"/ccopy " + Dos("src") + "\\*.* " + Dos("src"), "onto themselves"},
    };
    for (const Case& c : cases) {
        auto result = Interpreter({c.line});
        EXPECT_EQ(result.ExitCode, 1) << c.why;
        EXPECT_FALSE(result.Err.empty()) << c.why;
    }
    EXPECT_EQ(Content("src/a.pas"), "program a;");
    EXPECT_TRUE(Copied().empty());

    // One file that cannot be written: the others still arrive.
    std::filesystem::create_directory(scratch_ / "to/noext");
    auto result = Interpreter({"/ccopy " + Dos("src") + "\\*.* " + Dos("to")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(Content("to/a.pas"), "program a;");
    EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "to/noext"));
}

// DOS's copy refuses a read-only target, and so does this one for root (as
// CI runs it), whose open would succeed: the old file keeps its bytes and
// its mode, the others arrive, the status tells.
TEST_F(Copy, ReadOnlyTargetIsNotReplaced) {
    support::WriteFile(scratch_ / "to/a.pas", "old a;");
    chmod((scratch_ / "to/a.pas").c_str(), 0444);
    auto result = Interpreter({"/ccopy " + Dos("src") + "\\*.* " + Dos("to")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("Cannot copy " + scratch_ / "src/a.pas"), std::string::npos) << result.Err;
    EXPECT_EQ(Content("to/a.pas"), "old a;");
    struct stat info;
    stat((scratch_ / "to/a.pas").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(Content("to/noext"), "n");
}

// Each file is written beside its target and renamed over it once it holds
// the source's bytes: a link there is replaced, never followed, and a file
// that does not fit (a full disk) leaves nothing, not even a temporary file.
TEST_F(Copy, ALinkInTheTargetIsReplacedAndAFailedCopyLeavesNothing) {
    support::WriteFile(scratch_ / "kept.txt", "someone's own");
    std::filesystem::create_symlink(scratch_ / "kept.txt", scratch_ / "to/a.pas");
    std::filesystem::create_symlink(scratch_ / "planted", scratch_ / "to/noext");
    support::RunResult result = support::RunShell("trap '' XFSZ; ulimit -f 100; exec " + support::ToolPath("command") +
                                                      " '/ccopy " + Dos("src") + "\\*.* " + Dos("to") + "'",
                                                  scratch_.Path());
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    EXPECT_NE(result.Err.find("Cannot copy " + scratch_ / "src/B.PAS"), std::string::npos) << result.Err;
    EXPECT_EQ(Content("kept.txt"), "someone's own");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(scratch_ / "planted")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(scratch_ / "to/a.pas")));
    EXPECT_EQ(Content("to/a.pas"), "program a;");
    EXPECT_EQ(Content("to/noext"), "n");
    EXPECT_EQ(Copied(), (std::vector<std::string>{"a.pas", "noext"}));
}

// Into a file or a pipe it writes the host's text, as the tools do, so that
// a log of a tool and its copies has one kind of line end, and names the
// files as the host does.
TEST_F(Copy, RedirectedOutputIsHostText) {
    std::filesystem::create_directory(scratch_ / "to/noext");
    auto result = Interpreter({"/ccopy " + Dos("src") + "\\*.PAS " + Dos("to")});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find(scratch_ / "src/a.pas\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("        2 file(s) copied\n"), std::string::npos) << result.Out;
    EXPECT_EQ(result.Out.find('\r'), std::string::npos) << result.Out;
    result = Interpreter({"/ccopy " + Dos("src") + "\\noext " + Dos("to")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("Cannot copy " + scratch_ / "src/noext\n"), std::string::npos) << result.Err;
}

TEST_F(Copy, NoShellReadsTheNames) {
    std::string odd = "to;touch${IFS}ran;$(touch${IFS}ran)`touch${IFS}ran`";
    std::filesystem::create_directory(scratch_ / odd);
    support::RunOptions options;
    options.Cwd = scratch_.Path();
    auto result = support::RunTool("command", {"/ccopy src\\a.pas " + odd}, options);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Content(odd + "/a.pas"), "program a;");
    EXPECT_FALSE(support::FileExists(scratch_ / "ran"));
}

}  // namespace
