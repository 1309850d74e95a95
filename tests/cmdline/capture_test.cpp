// The command capture (:C) end to end: a tool that reads its command line
// runs a real command through the command interpreter and takes its output
// as further arguments; failures give their codes, and the capture file is
// gone afterwards whatever happened.
//
// Copies of the probe tool and the interpreter run from a directory without
// a message database, so each error shows as its fallback line, which names
// its number. TEMP is a directory of the test's own, empty before each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* d : {"bin", "work", "tmp"}) fs::create_directory(scratch_ / d);
        for (const char* program : {"parseprobe", "command", "breakself"})
            fs::copy_file(support::ToolPath(program), scratch_ / (std::string("bin/") + program));
        for (const char* file : {"a.pas", "b.pas", "c.txt"}) support::WriteFile(work(file), "x");
    }

    std::string work(const std::string& name) { return scratch_ / ("work/" + name); }

    support::RunResult Probe(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
        fs::remove(scratch_ / "trace");
        support::RunOptions options;
        options.Cwd = scratch_ / "work";
        options.Env = {"PATH=/usr/bin:/bin", "TEMP=" + (scratch_ / "tmp"), "PC_TRACE=" + (scratch_ / "trace")};
        options.Env.insert(options.Env.end(), env.begin(), env.end());
        options.Unset = {"COMSPEC", "TMP", "PC_4DOS"};
        return support::Run(scratch_ / "bin/parseprobe", args, options);
    }

    // The arguments the probe printed.
    static std::vector<std::string> Arguments(const support::RunResult& r) {
        std::vector<std::string> arguments;
        std::istringstream lines(r.Out);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("arg ", 0) == 0) arguments.push_back(line.substr(4));
        }
        return arguments;
    }

    // A host path in the form DOS programs see it.
    static std::string Dos(std::string path) {
        for (char& c : path)
            if (c == '/') c = '\\';
        return "C:" + path;
    }

    static std::string Error(int number) {
        return "parseprobe: Error " + std::to_string(number) + " (error string database file not found)\n";
    }

    // The programs the tool started, as DOS's load-and-execute saw them.
    std::vector<std::string> Started() {
        std::vector<std::string> calls;
        std::istringstream lines(support::ReadFile(scratch_ / "trace"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("int21 ah=4b", 0) == 0) calls.push_back(line);
        return calls;
    }

    // Every capture file is gone again.
    void ExpectTempEmpty(const std::string& what) {
        EXPECT_TRUE(fs::is_empty(scratch_ / "tmp")) << what << ": a capture file was left behind";
    }

    support::ScratchDir scratch_;
};

TEST_F(CaptureTest, ACommandsOutputBecomesArguments) {
    support::RunResult r = Probe({"first", ":Cls *.pas", "last"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Arguments(r), (std::vector<std::string>{"first", "a.pas", "b.pas", "last"}));
    ExpectTempEmpty("ls");

    // The interpreter is "command.com", given /c, the command and the
    // redirection into a file in TEMP.
    std::vector<std::string> started = Started();
    ASSERT_EQ(started.size(), 1u);
    std::string expected = "int21 ah=4b al=00 name=\"command.com\" tail=\"/c ls *.pas >" + (scratch_ / "tmp") + "\\";
    EXPECT_EQ(started[0].substr(0, expected.size()), expected) << started[0];
    EXPECT_EQ(started[0].substr(started[0].size() - 5), ".TMP\"");
}

TEST_F(CaptureTest, CapturedTextIsReadAsCommandLineText) {
    // Options, values and quotes in the output count as if typed.
    support::RunResult r = Probe({":Cecho -a --include=x \\'two words\\'", ":C", "echo y"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("A 1\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("I 1\n= x\n"), std::string::npos) << r.Out;
    EXPECT_EQ(Arguments(r), (std::vector<std::string>{"two words", "y"}));
    ExpectTempEmpty("two captures");
    // Both ran through the same interpreter.
    std::vector<std::string> started = Started();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].substr(0, 40), started[1].substr(0, 40));
}

TEST_F(CaptureTest, AnEmptyCaptureGivesNoArguments) {
    support::RunResult r = Probe({":Ctrue", "after"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Arguments(r), std::vector<std::string>{"after"});
    ExpectTempEmpty("empty capture");
    r = Probe({":Cls *.none 2>/dev/null || true"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(Arguments(r).empty());
}

TEST_F(CaptureTest, AFailingCommandGivesCode11) {
    support::RunResult r = Probe({":Cfalse"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, Error(11));
    ExpectTempEmpty("false");
    // What it wrote is still read, and the file still goes.
    r = Probe({":Cls *.pas; exit 3"});
    EXPECT_EQ(r.Err, Error(11));
    ExpectTempEmpty("exit 3");
    // A child broken off with Ctrl-C leaves the exit code byte 0; how it
    // ended, in the high byte, still makes the capture fail.
    r = Probe({":Cls"}, {"COMSPEC=" + Dos(scratch_ / "bin/breakself")});
    EXPECT_EQ(r.Err, Error(11));
    ASSERT_EQ(Started().size(), 1u);
    ExpectTempEmpty("break");
}

TEST_F(CaptureTest, ACaptureInsideAResponseFileIsRefused) {
    support::WriteFile(work("resp"), "-a\r\n:Cls *.pas\r\nafter\r\n");
    support::RunResult r = Probe({"@resp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, Error(8));
    // The user's response file is kept; the refused command is never run.
    EXPECT_EQ(support::ReadFile(work("resp")), "-a\r\n:Cls *.pas\r\nafter\r\n");
    ExpectTempEmpty("refused capture");
    EXPECT_TRUE(Started().empty());
    // Help still wins over the refusal.
    r = Probe({"@resp", "-?"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, Error(2));
    EXPECT_TRUE(fs::exists(work("resp")));

    // Also in the file's last line, which is read after the file is finished,
    // and with the command as a token of its own.
    for (const char* text : {"-a\r\n:Cls *.pas", "-a\r\n:C ls", ":C", "-a\r\n:Cls\r\n"}) {
        support::WriteFile(work("resp"), text);
        r = Probe({"@resp", "ls"});
        EXPECT_EQ(r.Err, Error(8)) << text;
        EXPECT_TRUE(Started().empty()) << text;
        ExpectTempEmpty(text);
    }
}

TEST_F(CaptureTest, ACaptureFileBeingReadIsGoneAfterTheRunRanOutOfMemory) {
    // Each argument takes a node from the heap, so a long listing exhausts a
    // small one while the capture's output is read.
    support::RunResult r = Probe({":Cseq 1 3000"}, {"PC_HEAP=8000"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "parseprobe: Error 23 (error string database file not found)\n");
    ASSERT_EQ(Started().size(), 1u);
    ExpectTempEmpty("out of memory");
}

TEST_F(CaptureTest, AQuoteLeftOpenInTheOutputEndsTheParseAndTheFileGoes) {
    support::RunResult r = Probe({":Cecho '\"abc'"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, Error(7));
    ExpectTempEmpty("open quote");
}

TEST_F(CaptureTest, NoInterpreterOrNoCaptureFile) {
    // An interpreter that cannot be started is a command that failed.
    support::RunResult r = Probe({":Cls"}, {"COMSPEC=C:\\no\\such\\shell.exe"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, Error(11));
    ExpectTempEmpty("no interpreter");
    // A DOS interpreter name with no stand-in beside the tool still runs:
    // the tool's own image stands in.
    fs::remove(scratch_ / "bin/command");
    r = Probe({":Cls"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    ExpectTempEmpty("the tool as its own interpreter");
    // A temporary directory that does not exist: nothing is run at all.
    r = Probe({":Cls"}, {"TEMP=" + (scratch_ / "missing")});
    EXPECT_EQ(r.Err, Error(22));
    EXPECT_TRUE(Started().empty());
}

TEST_F(CaptureTest, ComspecNamesTheInterpreterThatRuns) {
    // The stand-in elsewhere, under a name of its own, and none beside the
    // tool: the one COMSPEC names runs.
    fs::create_directory(scratch_ / "shells");
    fs::rename(scratch_ / "bin/command", scratch_ / "shells/command.com");
    support::RunResult r = Probe({":Cls *.pas"}, {"COMSPEC=" + Dos(scratch_ / "shells/command.com")});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Arguments(r), (std::vector<std::string>{"a.pas", "b.pas"}));
    // Any other host program gets the command line split at blanks.
    support::WriteFile(scratch_ / "shells/args.sh", "#!/bin/sh\nfor a; do echo \"[$a]\"; done >" + work("seen") + "\n");
    fs::permissions(scratch_ / "shells/args.sh", fs::perms::owner_all);
    r = Probe({":Cls *.pas"}, {"COMSPEC=" + Dos(scratch_ / "shells/args.sh")});
    EXPECT_EQ(support::ReadFile(work("seen")).substr(0, 20), "[/c]\n[ls]\n[*.pas]\n[>");
}

TEST_F(CaptureTest, TheInterpreterComesFromComspecOr4Dos) {
    support::RunResult r = Probe({":Cls *.pas"}, {"COMSPEC=C:\\DOS\\COMMAND.COM"});
    EXPECT_EQ(Arguments(r), (std::vector<std::string>{"a.pas", "b.pas"}));
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_NE(Started()[0].find("name=\"C:\\DOS\\COMMAND.COM\" tail=\"/c ls *.pas >"), std::string::npos);

    // 4DOS resident: its switch comes first, and it is looked for as
    // 4dos.com in the current directory and along PATH.
    r = Probe({":Cls *.pas"}, {"PC_4DOS=1"});
    EXPECT_EQ(Arguments(r), (std::vector<std::string>{"a.pas", "b.pas"}));
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_NE(Started()[0].find("name=\"c:\\4dos.com\" tail=\"//ansi=no /c ls *.pas >"), std::string::npos)
        << Started()[0];
    // A 4dos.com that is there is the one that runs.
    fs::copy_file(scratch_ / "bin/command", work("4dos.com"));
    r = Probe({":Cls *.txt"}, {"PC_4DOS=1"});
    EXPECT_EQ(Arguments(r), (std::vector<std::string>{"c.txt"}));
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_NE(Started()[0].find("name=\".\\4dos.com\" tail=\"//ansi=no /c ls *.txt >"), std::string::npos)
        << Started()[0];
    ExpectTempEmpty("4dos");

    // Not in the current directory: the first directory of PATH that has it.
    fs::remove(work("4dos.com"));
    for (const char* d : {"shells", "later"}) {
        fs::create_directory(scratch_ / d);
        fs::copy_file(scratch_ / "bin/command", scratch_ / (std::string(d) + "/4dos.com"));
    }
    r = Probe({":Cls *.txt"}, {"PC_4DOS=1", "PATH=/usr/bin:" + (scratch_ / "shells") + ":" + (scratch_ / "later")});
    EXPECT_EQ(Arguments(r), (std::vector<std::string>{"c.txt"}));
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_NE(Started()[0].find("name=\"" + Dos(scratch_ / "shells") + "\\4dos.com\" tail=\"//ansi=no /c ls *.txt >"),
              std::string::npos)
        << Started()[0];
}

TEST_F(CaptureTest, EveryCaptureOfA4DosParseBeginsWithItsSwitch) {
    support::RunResult r = Probe({":Cls *.pas", "mid", ":C", "ls *.txt"}, {"PC_4DOS=1"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Arguments(r), (std::vector<std::string>{"a.pas", "b.pas", "mid", "c.txt"}));
    std::vector<std::string> started = Started();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_NE(started[0].find("name=\"c:\\4dos.com\" tail=\"//ansi=no /c ls *.pas >"), std::string::npos) << started[0];
    EXPECT_NE(started[1].find("name=\"c:\\4dos.com\" tail=\"//ansi=no /c ls *.txt >"), std::string::npos) << started[1];
    ExpectTempEmpty("two 4dos captures");
}

TEST_F(CaptureTest, ACommandLineThatDoesNotFitIsNotRun) {
    // Cut short, the line would send the output to some other file.
    std::string deep = scratch_ / ("tmp/" + std::string(150, 'd'));
    fs::create_directory(deep);
    support::RunResult r = Probe({":Cecho " + std::string(40, 'x')}, {"TEMP=" + deep});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Arguments(r), std::vector<std::string>{std::string(40, 'x')});
    r = Probe({":Cecho " + std::string(110, 'x')}, {"TEMP=" + deep});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, Error(11));
    EXPECT_TRUE(Started().empty());
    EXPECT_TRUE(fs::is_empty(deep));
}

}  // namespace
