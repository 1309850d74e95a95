// Child programs as the tools run them: the command tail reaches the child,
// its exit code comes back, a program that cannot be started gives a DOS
// error, and around the child the memory block and the Ctrl-Break vector are
// handed over and taken back in the right order (the host's trace).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

struct Child {
    support::RunResult Result;
    std::vector<std::string> Trace;
};

class ChildTest : public ::testing::Test {
protected:
    Child RunChild(const std::string& program, const std::string& line, const std::string& extraEnv = "") {
        support::RunOptions options;
        options.Cwd = scratch_.Path();
        options.Env = {"CHILD_PROGRAM=" + program, "CHILD_LINE=" + line, "PC_TRACE=" + (scratch_ / "trace")};
        if (!extraEnv.empty()) options.Env.push_back(extraEnv);
        Child child;
        child.Result = support::RunTool("runchild", {}, options);
        std::istringstream lines(support::ReadFile(scratch_ / "trace"));
        for (std::string l; std::getline(lines, l);) child.Trace.push_back(l);
        return child;
    }

    support::ScratchDir scratch_;
};

// The last line the program printed.
std::string Report(const support::RunResult& r) {
    std::string out = r.Out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out.substr(out.rfind('\n') + 1);
}

TEST_F(ChildTest, TheTailReachesTheChildAndItsExitCodeComesBack) {
    support::WriteFile(scratch_ / "child.sh", "printf '%s\\n' \"$@\" > args.txt\nexit 7\n");
    Child c = RunChild("/bin/sh", "child.sh one two");
    EXPECT_EQ(c.Result.ExitCode, 0) << c.Result.Err;
    EXPECT_EQ(Report(c.Result), "error 0 exit 0007 heap kept break own");
    EXPECT_EQ(support::ReadFile(scratch_ / "args.txt"), "one\ntwo\n");
}

TEST_F(ChildTest, TheCommandInterpreter) {
    Child c = RunChild("C:\\COMMAND.COM", "/cexit 3");
    EXPECT_EQ(Report(c.Result), "error 0 exit 0003 heap kept break own");
    c = RunChild("command.com", "/cecho captured >out.txt");
    EXPECT_EQ(Report(c.Result), "error 0 exit 0000 heap kept break own");
    EXPECT_EQ(support::ReadFile(scratch_ / "out.txt"), "captured\n");
}

TEST_F(ChildTest, AProgramThatCannotStart) {
    Child c = RunChild("C:\\no\\such\\program.exe", "x");
    EXPECT_EQ(Report(c.Result).substr(0, 8), "error 3 ");
    c = RunChild("missing.exe", "");
    EXPECT_EQ(Report(c.Result).substr(0, 8), "error 2 ");
    EXPECT_NE(Report(c.Result).find("heap kept break own"), std::string::npos);
}

TEST_F(ChildTest, AChildLeftResidentEndsTheRunAsOutOfMemory) {
    // The heap cannot have its memory back: the run ends with the frame's
    // out-of-memory report before anything else is taken from the heap.
    Child c = RunChild("C:\\COMMAND.COM", "/cexit 0", "PC_RESIDENT_CHILD=1");
    EXPECT_EQ(c.Result.ExitCode, 1);
    EXPECT_EQ(c.Result.Out, "");
    EXPECT_NE(c.Result.Err.find("23"), std::string::npos) << c.Result.Err;
}

TEST_F(ChildTest, MemoryAndBreakVectorAreHandedOverAroundTheChild) {
    Child c = RunChild("C:\\COMMAND.COM", "/cexit 0");
    std::istringstream report(c.Result.Out);
    std::string word;
    unsigned segment = 0, top = 0, limit = 0;
    report >> word >> std::hex >> segment >> word >> top >> word >> limit;
    ASSERT_NE(segment, 0u) << c.Result.Out;

    // The trace from the frame's own break handler on: what INT 1Bh held
    // before, what the frame put there, and the calls around the child.
    std::string found, installed;
    std::vector<std::string> around;
    for (const std::string& line : c.Trace) {
        if (line.rfind("int21 ah=25 al=1b", 0) == 0 && installed.empty()) installed = line.substr(18);
        if (line.rfind("int21 ah=4a", 0) == 0 || line.rfind("int21 ah=4b", 0) == 0 ||
            line.rfind("int21 ah=25 al=1b", 0) == 0)
            around.push_back(line);
    }
    ASSERT_FALSE(installed.empty());
    char shrink[64], grow[64];
    // Top and limit are the first paragraphs above: the block keeps exactly
    // the paragraphs below them.
    snprintf(shrink, sizeof shrink, "int21 ah=4a bx=%04x es=%04x", top - segment, segment);
    snprintf(grow, sizeof grow, "int21 ah=4a bx=%04x es=%04x", limit - segment, segment);
    // The system's own vector is the BIOS's lone IRET on the host; while the
    // child runs, a routine of the program's own notes a break and passes it
    // on to that vector.
    ASSERT_GE(around.size(), 3u);
    std::string watch = around[2].substr(18);
    EXPECT_NE(watch, installed);
    EXPECT_NE(watch, "ds:dx=f000:ff53");
    EXPECT_EQ(watch.substr(0, 10), installed.substr(0, 10));  // the same code segment
    std::vector<std::string> want = {
        "int21 ah=25 al=1b " + installed,
        shrink,
        "int21 ah=25 al=1b " + watch,
        "int21 ah=4b al=00 name=\"C:\\COMMAND.COM\" tail=\"/cexit 0\"",
        "int21 ah=25 al=1b " + installed,
        grow,
    };
    // ExitProgram puts the system's vector back last of all.
    ASSERT_GE(around.size(), want.size() + 1);
    EXPECT_EQ(std::vector<std::string>(around.begin(), around.begin() + want.size()), want);
    EXPECT_EQ(around.back(), "int21 ah=25 al=1b ds:dx=f000:ff53");
}

}  // namespace
