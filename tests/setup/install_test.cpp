// Whole installations of the built distribution into temporary directories:
// copy, move, nothing, quiet mode, backups on a second run, moves that must
// not lose files (a full target, a copy that never ran, a target that is the
// source, a command line too long for DOS), and the interpreter, pager and
// search tool that setup finds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "setup/distribution.h"

namespace {

using namespace setup_test;

// The answers of a full dialogue: each directory with its action (empty: the
// proposal kept), the creation of a missing one, then the defaults.
struct Target {
    std::string directory;  // empty: keep the proposal
    std::string action;     // "m", "c" or "n"
    bool create = false;    // the directory is missing and is to be made
};

std::vector<std::string> Answers(const Target& bin, const Target& lib = {}, const Target& include = {}) {
    std::vector<std::string> answers;
    for (const Target* target : {&bin, &lib, &include}) {
        answers.push_back(target->directory);
        if (target->directory.empty()) continue;
        answers.push_back(target->action);
        if (target->create) answers.push_back("y");
    }
    for (int i = 0; i < 5; ++i) answers.push_back("");  // flag, compiler, options, inline tool, DIST
    return answers;
}

class InstallTest : public ::testing::Test {
protected:
    support::RunResult Install(const Target& bin, const Target& lib = {}, const Target& include = {},
                               const std::vector<std::string>& env = {}) {
        return dist_.Setup({}, Lines(Answers(bin, lib, include)), env);
    }
    Distribution dist_;
    std::vector<std::string> binFiles_ = Distribution::Files(dist_ / "bin");
    std::vector<std::string> libFiles_ = Distribution::Files(dist_ / "lib");
    std::vector<std::string> includeFiles_ = Distribution::Files(dist_ / "include");
};

std::vector<std::string> With(std::vector<std::string> names, const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> BatchFiles = {"locate.bat", "man.bat"};

TEST_F(InstallTest, CopyLeavesTheDistributionWhole) {
    fs::path tools = dist_.Outside("tools");
    auto result = Install({tools.string(), "c", true});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Distribution::Files(tools), With(binFiles_, BatchFiles));
    EXPECT_EQ(Distribution::Files(dist_ / "bin"), binFiles_);
    for (const std::string& name : binFiles_) {
        EXPECT_EQ(support::ReadFile((tools / name).string()), support::ReadFile((dist_ / "bin" / name).string()));
        EXPECT_EQ(fs::status(tools / name).permissions(), fs::status(dist_ / "bin" / name).permissions()) << name;
    }
    EXPECT_TRUE(fs::exists(dist_ / "units/config"));
    EXPECT_TRUE(fs::exists(dist_ / "setup.cfg"));
    EXPECT_EQ(Count(result.Err, "Not every file"), 0) << result.Err;
    // The installed tools run from their new place.
    EXPECT_EQ(support::Run((tools / "countdown").string(), {}).ExitCode, 0);
}

TEST_F(InstallTest, MoveOfEveryDirectoryKeepsTheInterpreterAndDatabaseToTheEnd) {
    fs::path tools = dist_.Outside("tools"), lib = dist_.Outside("lib"), include = dist_.Outside("include");
    fs::create_directory(lib);
    auto result = Install({tools.string(), "M", true}, {lib.string(), "m"}, {include.string(), " m ", true});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Distribution::Files(tools), With(binFiles_, BatchFiles));
    EXPECT_EQ(Distribution::Files(lib), libFiles_);
    EXPECT_EQ(Distribution::Files(include), includeFiles_);
    // Only the files went; the directories stay.
    for (const char* directory : {"bin", "lib", "include"}) {
        EXPECT_TRUE(fs::is_directory(dist_ / directory));
        EXPECT_TRUE(Distribution::Files(dist_ / directory).empty()) << directory;
    }
    // The messages after the move still come from the database, now in tools.
    EXPECT_NE(result.Err.find("Writing " + tools.string() + "/man.bat"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find("(error string"), std::string::npos) << result.Err;
}

TEST_F(InstallTest, KeptProposalsCopyNothingAndStillWriteTheFiles) {
    auto result = Install({});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Distribution::Files(dist_ / "bin"), With(binFiles_, BatchFiles));
    EXPECT_EQ(Distribution::Files(dist_ / "lib"), libFiles_);
    EXPECT_NE(support::ReadFile((dist_ / "bin/man.bat").string()).find(DosForm(dist_ / "bin") + "\\man.ini"),
              std::string::npos);
    std::string config = support::ReadFile((dist_ / "units/config").string());
    EXPECT_NE(config.find("BIN      = " + DosForm(dist_ / "bin") + "\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("USER     = 0 \r\n"), std::string::npos);
    EXPECT_EQ(config.find('\xF5'), std::string::npos);
}

TEST_F(InstallTest, NothingChosenForANewDirectoryCopiesNothing) {
    fs::path tools = dist_.Outside("tools");
    auto result = Install({tools.string(), "n", true});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Distribution::Files(tools), BatchFiles);
    EXPECT_EQ(Distribution::Files(dist_ / "bin"), binFiles_);
}

TEST_F(InstallTest, QuietRunTakesTheSavedAnswersAndAsksNothing) {
    fs::path tools = dist_.Outside("tools");
    fs::create_directory(tools);
    std::string saved = "1\r\nmyinline\r\nbpc\r\n/q\r\n" + DosForm(dist_.Root()) + "\r\nD:\\DIST\r\n" +
                        tools.string() + "\r\nC:\\LIB\r\nC:\\INC\r\n";
    support::WriteFile((dist_ / "setup.cfg").string(), saved);
    auto result = dist_.Setup({"-Q"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err.find("New value"), std::string::npos);
    EXPECT_EQ(support::ReadFile((dist_ / "setup.cfg").string()), saved);
    EXPECT_EQ(Distribution::Files(tools), BatchFiles);
    std::string config = support::ReadFile((dist_ / "units/config").string());
    for (const char* line : {"TPC      = bpc\r\n", "INLINE   = myinline\r\n", "USER     = 1 \r\n",
                             "TPCOPTS  = /q\r\n", "DIST     = D:\\DIST\r\n", "INCLUDE  = C:\\INC\r\n"})
        EXPECT_NE(config.find(line), std::string::npos) << line;

    // A second run keeps the first one's files as backups.
    support::WriteFile((tools / "man.bat").string(), "mine");
    ASSERT_EQ(dist_.Setup({"--quiet"}).ExitCode, 0);
    EXPECT_EQ(support::ReadFile((tools / "man.bak").string()), "mine");
    EXPECT_EQ(support::ReadFile((dist_ / "units/config.bak").string()), config);
    EXPECT_EQ(support::ReadFile((dist_ / "units/config").string()), config);
    EXPECT_TRUE(fs::exists(tools / "locate.bak"));
}

// A target that takes only small files: the file-size limit makes every
// larger write fail, as a full disk does.
TEST_F(InstallTest, MoveOntoAFullTargetDeletesOnlyWhatArrived) {
    fs::path tools = dist_.Outside("tools");
    std::string answers = Lines(Answers({tools.string(), "m", true}));
    support::WriteFile(dist_.Outside("answers").string(), answers);
    auto result = dist_.Limited(100, "exec bin/setup < " + dist_.Outside("answers").string());
    ASSERT_EQ(result.ExitCode, 4) << result.Err;
    EXPECT_EQ(Count(result.Err, "setup: Not every file reached " + tools.string()), 1) << result.Err;
    std::vector<std::string> left = Distribution::Files(dist_ / "bin");
    std::vector<std::string> arrived = Distribution::Files(tools);
    EXPECT_FALSE(left.empty());
    for (const std::string& name : binFiles_) {
        bool kept = std::count(left.begin(), left.end(), name) > 0;
        bool there = std::count(arrived.begin(), arrived.end(), name) > 0;
        EXPECT_NE(kept, there) << name << ": one copy, never none or two";
        if (kept) EXPECT_GT(fs::file_size(dist_ / "bin" / name), 100u * 512u) << name;
        EXPECT_EQ(Count(result.Err, "setup: bin/" + name + " stays in the distribution."), kept ? 1 : 0) << name;
    }
}

// A re-install over an earlier one that the user may not write: the old
// read-only files have the new ones' names and sizes, and only their bytes
// tell that the copy did not replace them. Nothing of the distribution is
// lost, and the messages still come from its own database.
TEST_F(InstallTest, MoveOntoReadOnlyFilesOfTheSameSizeKeepsTheSources) {
    fs::path tools = dist_.Outside("tools");
    fs::create_directory(tools);
    for (const char* name : {"tools.ini", "man.ini"}) {
        std::string junk(fs::file_size(dist_ / "bin" / name), 'j');
        support::WriteFile((tools / name).string(), junk);
        fs::permissions(tools / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    auto result = Install({tools.string(), "m"});
    EXPECT_EQ(result.ExitCode, 4) << result.Err;
    EXPECT_EQ(Count(result.Err, "setup: Not every file reached " + tools.string() + "; the originals were kept."), 1)
        << result.Err;
    EXPECT_EQ(Distribution::Files(dist_ / "bin"), (std::vector<std::string>{"man.ini", "tools.ini"}));
    EXPECT_NE(result.Err.find("setup: bin/tools.ini stays in the distribution."), std::string::npos);
    EXPECT_EQ(support::ReadFile((tools / "tools.ini").string()), std::string(fs::file_size(tools / "tools.ini"), 'j'));
    EXPECT_EQ(result.Err.find("(error string"), std::string::npos) << result.Err;
    // Everything else arrived and went.
    EXPECT_TRUE(fs::exists(tools / "setup"));
    EXPECT_EQ(support::ReadFile((tools / "prettify.ini").string()),
              support::ReadFile((BuiltDistribution() / "bin/prettify.ini").string()));
}

// The README's move, then the installed setup run again from the
// distribution: it finds its texts beside itself, so its questions have
// words and Enter keeps every answer, the user option's too.
TEST_F(InstallTest, InstalledSetupRunsAgainAfterAMove) {
    fs::path tools = dist_.Outside("tools");
    ASSERT_EQ(Install({tools.string(), "m", true}).ExitCode, 0);
    ASSERT_FALSE(fs::exists(dist_ / "bin/setup"));
    std::string config = support::ReadFile((dist_ / "units/config").string());
    auto result = dist_.Setup({}, Lines({"", "", "", "", "", "", "", ""}), {}, (tools / "setup").string());
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err.find("(error string"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("Switch the user option on"), std::string::npos);
    EXPECT_EQ(support::ReadFile((dist_ / "units/config").string()), config);
    EXPECT_NE(config.find("USER     = 0 \r\n"), std::string::npos);
    // And quietly.
    result = dist_.Setup({"-q"}, "", {}, (tools / "setup").string());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err.find("(error string"), std::string::npos) << result.Err;
}

// A log of setup and its copies holds the lines in the order they happened:
// setup's own buffered text is out before the interpreter writes.
TEST_F(InstallTest, RedirectedLogKeepsTheOrder) {
    fs::path tools = dist_.Outside("tools");
    support::WriteFile(dist_.Outside("answers").string(), Lines(Answers({tools.string(), "c", true})));
    fs::path log = dist_.Outside("log");
    auto result = dist_.Limited(1 << 20, "bin/setup < " + dist_.Outside("answers").string() + " > " + log.string() +
                                             " 2>&1");
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::string text = support::ReadFile(log.string());
    size_t saving = text.find("Saving the answers in SETUP.CFG... OK\n");
    size_t listed = text.find("bin/setup\n");
    size_t copied = text.find("file(s) copied\n");
    size_t writing = text.find("Writing units/config\n");
    ASSERT_NE(saving, std::string::npos) << text;
    ASSERT_NE(listed, std::string::npos) << text;
    ASSERT_NE(copied, std::string::npos) << text;
    EXPECT_LT(saving, listed) << text;
    EXPECT_LT(listed, copied) << text;
    EXPECT_LT(copied, writing) << text;
    // One kind of line end throughout: the host's.
    EXPECT_EQ(Count(text, "\r"), 0) << text;
}

TEST_F(InstallTest, CopyLineTooLongForDosIsNotRunAndMovesNothing) {
    // "/c copy bin\*.* " and a target of 111 characters pass DOS's 126.
    fs::path tools = dist_.Outside(std::string(111 - dist_.Outside("").string().size(), 'x'));
    ASSERT_EQ(tools.string().size(), 111u);
    auto result = Install({tools.string(), "m", true});
    ASSERT_EQ(result.ExitCode, 4) << result.Err;
    EXPECT_NE(result.Err.find("Not every file reached " + tools.string()), std::string::npos) << result.Err;
    EXPECT_EQ(Distribution::Files(dist_ / "bin"), binFiles_);
    EXPECT_EQ(Distribution::Files(tools), BatchFiles);

    // One character less fits.
    fs::path shorter = dist_.Outside(std::string(110 - dist_.Outside("").string().size(), 'y'));
    result = Install({shorter.string(), "c", true});
    EXPECT_EQ(Distribution::Files(shorter), With(binFiles_, BatchFiles)) << result.Err;
}

TEST_F(InstallTest, MoveOntoTheSourceItselfDeletesNothing) {
    // The same directory spelled in host form, through "." and "..", and
    // (with CONFIG) as the kept proposal.
    for (const std::string& spelling : {(dist_ / "bin").string(), (dist_ / "./lib/../bin").string(),
                                        DosForm(dist_ / "bin") + "\\."}) {
        auto result = Install({spelling, "m"});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(Count(result.Err, "Not every file"), 0) << result.Err;
        for (const std::string& name : binFiles_) EXPECT_TRUE(fs::exists(dist_ / "bin" / name)) << spelling;
    }
    support::WriteFile((dist_ / "old.cfg").string(), "0\r\ni\r\nt\r\no\r\n" + DosForm(dist_.Root()) + "\r\nd\r\n" +
                                                         DosForm(dist_ / "bin") + "\r\nl\r\ni\r\n");
    auto result = dist_.Setup({"-C", "old.cfg"}, Lines({"", "m", "", "n", "", "n", "", "", "", "", ""}));
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Count(result.Err, "M = move"), 3) << result.Err;
    for (const std::string& name : binFiles_) EXPECT_TRUE(fs::exists(dist_ / "bin" / name));
}

TEST_F(InstallTest, InterpreterThatCannotStartDeletesNothing) {
    fs::path tools = dist_.Outside("tools");
    auto result = Install({tools.string(), "m", true}, {}, {}, {"COMSPEC=" + dist_.Outside("missing").string()});
    ASSERT_EQ(result.ExitCode, 4) << result.Err;
    EXPECT_NE(result.Err.find("Not every file reached " + tools.string()), std::string::npos);
    EXPECT_EQ(Distribution::Files(dist_ / "bin"), binFiles_);
}

TEST_F(InstallTest, CopyLinesReachTheInterpreterOfComspec) {
    // An interpreter that only records what it was asked to do.
    fs::path recorder = dist_.Outside("recorder"), record = dist_.Outside("record");
    support::WriteFile(recorder.string(), "#!/bin/sh\necho \"$*\" >> " + record.string() + "\n");
    fs::permissions(recorder, fs::perms::owner_all);
    fs::path tools = dist_.Outside("tools"), include = dist_.Outside("inc");
    fs::create_directory(tools);
    fs::create_directory(include);
    auto result = Install({tools.string(), "c"}, {}, {include.string(), "m"}, {"COMSPEC=" + recorder.string()});
    ASSERT_EQ(result.ExitCode, 4) << result.Err;
    EXPECT_EQ(support::ReadFile(record.string()),
              "/c copy bin\\*.* " + tools.string() + "\n/c copy include\\*.* " + include.string() + "\n");
    // Nothing arrived, so nothing was deleted, and each directory says so once.
    EXPECT_EQ(Count(result.Err, "Not every file reached"), 2);
    EXPECT_EQ(Distribution::Files(dist_ / "include"), includeFiles_);
}

// A copy that a break ended is the run's break: 255, and a move deletes
// nothing.
TEST_F(InstallTest, ACopyEndedByABreakEndsTheRunAndMovesNothing) {
    fs::path broken = dist_.Outside("broken");
    support::WriteFile(broken.string(), "#!/bin/sh\nkill -INT $$\n");
    fs::permissions(broken, fs::perms::owner_all);
    fs::path tools = dist_.Outside("tools");
    fs::create_directory(tools);
    auto result = Install({tools.string(), "m"}, {}, {}, {"COMSPEC=" + broken.string()});
    EXPECT_EQ(result.ExitCode, 255) << result.Err;
    EXPECT_EQ(Distribution::Files(dist_ / "bin"), binFiles_);
}

// The interpreter setup names when COMSPEC is not set, as the DOS trace shows it.
TEST_F(InstallTest, InterpreterFoundWithoutComspec) {
    fs::path tools = dist_.Outside("tools");
    fs::path trace = dist_.Outside("trace");
    auto result = Install({tools.string(), "c", true}, {}, {}, {"PC_TRACE=" + trace.string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(support::ReadFile(trace.string()).find("ah=4b al=00 name=\"c:\\command.com\" tail=\"/c copy bin\\*.* " +
                                                      tools.string() + "\""),
              std::string::npos);
    EXPECT_EQ(Distribution::Files(tools), With(binFiles_, BatchFiles));

    // Found along ".;" and PATH.
    fs::path shells = dist_.Outside("shells");
    fs::create_directory(shells);
    support::WriteFile((shells / "4dos.com").string(), "");
    fs::path other = dist_.Outside("other");
    result = Install({other.string(), "c", true}, {}, {},
                     {"PC_TRACE=" + trace.string(), "PC_4DOS=1", "PATH=/usr/bin:" + shells.string()});
    // That empty file is no program: the copy never ran.
    ASSERT_EQ(result.ExitCode, 4) << result.Err;
    EXPECT_NE(support::ReadFile(trace.string()).find("name=\"" + DosForm(shells) + "\\4dos.com\""), std::string::npos);
}

TEST_F(InstallTest, FourDosShowsInTheGeneratedFiles) {
    auto result = Install({}, {}, {}, {"PC_4DOS=1"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Err.find("Command interpreter: 4DOS"), std::string::npos);
    std::string config = support::ReadFile((dist_ / "units/config").string());
    EXPECT_NE(config.find("COPY     = copy /u\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("TREECOPY = copy /s/u\r\n"), std::string::npos);
    EXPECT_NE(config.find("PAGER    = list /s\r\n"), std::string::npos);

    result = Install({});
    EXPECT_NE(result.Err.find("Command interpreter: COMMAND.COM"), std::string::npos);
    config = support::ReadFile((dist_ / "units/config").string());
    EXPECT_NE(config.find("TREECOPY = echo v|xcopy /s/e\r\n"), std::string::npos);
    EXPECT_NE(config.find("PAGER    = more\r\n"), std::string::npos);
}

TEST_F(InstallTest, ManualCommandForGrepAndForFgrep) {
    fs::path tools = dist_.Outside("tools");
    fs::create_directory(tools);
    fs::path programs = dist_.Outside("programs");
    fs::create_directory(programs);
    support::WriteFile((programs / "grep.exe").string(), "");  // only grep.com counts
    support::WriteFile((programs / "list.exe").string(), "");
    std::string path = "PATH=/usr/bin:" + programs.string();
    auto result = Install({tools.string(), "n"}, {}, {}, {path});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::string man = support::ReadFile((tools / "man.bat").string());
    EXPECT_NE(man.find("\r\nfgrep -it \"%_1%\" " + tools.string() + "\\man.ini | cut -c10- | list /s\r\n"),
              std::string::npos)
        << man;

    support::WriteFile((programs / "grep.com").string(), "");
    fs::remove(programs / "list.exe");
    result = Install({tools.string(), "n"}, {}, {}, {path});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    man = support::ReadFile((tools / "man.bat").string());
    EXPECT_NE(man.find("\r\ngrep -i \"^%_1% *:\" " + tools.string() + "\\man.ini | cut -c10- | tail -v -1 | more\r\n"),
              std::string::npos)
        << man;
    EXPECT_NE(support::ReadFile((tools / "locate.bat").string()).find("\r\ngrep -i %1 "), std::string::npos);
}

// After an installation the installed prettify finds its word list beside
// it and takes a word list of the installed lib for -I.
TEST_F(InstallTest, InstalledPrettifyRunsWithTheInstalledWordLists) {
    fs::path tools = dist_.Outside("tools"), lib = dist_.Outside("lib");
    auto result = Install({tools.string(), "m", true}, {lib.string(), "c", true});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    ASSERT_TRUE(fs::exists(tools / "prettify.ini"));
    fs::path work = dist_.Outside("work");
    fs::create_directory(work);
    // LeftStr and ReverseString are known only to the lib's list.
    support::WriteFile((work / "sample.pas").string(),
                       "program sample;\r\nuses strutils;\r\nvar s: string;\r\nbegin\r\n"
                       "  s := leftstr('begin', 2);\r\n  writeln(reversestring(s));\r\nend.\r\n");
    support::RunOptions options;
    options.Cwd = work.string();
    options.Env = {"PATH=/usr/bin:/bin"};
    auto run = support::Run((tools / "prettify").string(), {"sample.pas", "plain.pas"}, options);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(support::ReadFile((work / "plain.pas").string()).find("leftstr("), std::string::npos);
    run = support::Run((tools / "prettify").string(),
                       {"-I", (lib / "strutils.lst").string(), "sample.pas", "out.pas"}, options);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(support::ReadFile((work / "out.pas").string()),
              "PROGRAM sample;\r\nUSES StrUtils;\r\nVAR s: STRING;\r\nBEGIN\r\n"
              "  s := LeftStr('begin', 2);\r\n  WriteLn(ReverseString(s));\r\nEND.\r\n");
}

}  // namespace
