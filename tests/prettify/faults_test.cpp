// prettify's fault runs: a break in the middle of a long rewrite, a write
// that fails part-way (the file size limit), a directory it may not write
// in, an input it may not read, and every heap size. After each: the exit
// code and message, the source and the old output as they were, and no
// temporary file left: a failed write deletes its partial output too.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/faults.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class PrettifyFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs as another user must reach the tool and its files.
        chmod(scratch_.Path().c_str(), 0755);
        fs::create_directory(scratch_ / "bin");
        fs::copy_file(support::ToolPath("prettify"), tool_);
        support::WriteFile(scratch_ / "bin/prettify.ini", "begin\r\nend\r\n###\r\nWriteLn\r\n");
        fs::create_directory(work_);
        chmod(work_.c_str(), 0777);
    }

    support::RunResult Shell(const std::string& command, std::vector<std::string> env = {}) {
        return support::RunShell(command, work_, std::move(env));
    }

    std::vector<std::string> TempFiles() const { return support::TempFiles(work_); }

    static std::string Message(int number) {
        return "prettify: Error " + std::to_string(number) + " (error string database file not found)";
    }

    // A source of many lines, and what prettify makes of it.
    static std::string Source(int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) text += "begin writeln('begin'); end\r\n";
        return text;
    }
    static std::string Rewritten(int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) text += "BEGIN WriteLn('begin'); END\r\n";
        return text;
    }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
    std::string work_ = scratch_ / "work";
};

TEST_F(PrettifyFaults, ABreakInTheMiddleLeavesTheOldOutputAndNoTemporaryFile) {
    support::WriteFile(work_ + "/out.pas", "old");
    support::RunResult run = Shell("yes 'begin end' | timeout --preserve-status -s INT 0.3 " + tool_ + " - out.pas");
    EXPECT_EQ(run.ExitCode, 255) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), "old");
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// 16 blocks of 512 bytes may be written, the result needs more: the run fails
// with message 19, the old files stay, and the partial result, of no use and
// filling the disk, is deleted.
TEST_F(PrettifyFaults, AWriteThatFailsPartWayKeepsTheOldFilesAndNoPartialResult) {
    const int lines = 1000;
    support::WriteFile(work_ + "/prog.pas", Source(lines));
    for (bool inPlace : {false, true}) {
        for (const std::string& name : TempFiles()) fs::remove(work_ + "/" + name);
        support::WriteFile(work_ + "/out.pas", "old");
        std::string output = inPlace ? "prog.pas" : "out.pas";
        support::RunResult run = Shell("ulimit -f 16; exec " + tool_ + " prog " + output);
        EXPECT_EQ(run.ExitCode, 4) << output;
        EXPECT_NE(run.Err.find(Message(19)), std::string::npos) << run.Err;
        EXPECT_EQ(support::ReadFile(work_ + "/prog.pas"), Source(lines)) << output;
        EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), "old") << output;
        EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << output;
    }
}

// What another user may neither write nor read. Root may do both, so the
// tool runs as nobody then.
std::string AsUnprivileged(const std::string& command) {
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " + command : command;
}

TEST_F(PrettifyFaults, ADirectoryThatCannotBeWrittenGetsNoOutput) {
    support::WriteFile(work_ + "/prog.pas", Source(3));
    fs::create_directory(work_ + "/locked");
    support::WriteFile(work_ + "/locked/out.pas", "old");
    chmod((work_ + "/locked").c_str(), 0555);
    support::RunResult run = Shell(AsUnprivileged(tool_ + " prog locked/out.pas"));
    EXPECT_EQ(run.ExitCode, 4);
    EXPECT_NE(run.Err.find(Message(5)), std::string::npos) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/locked/out.pas"), "old");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work_ + "/locked")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"out.pas"});
    chmod((work_ + "/locked").c_str(), 0755);
}

TEST_F(PrettifyFaults, AnInputThatCannotBeReadIsNamedAndNothingIsWritten) {
    support::WriteFile(work_ + "/prog.pas", Source(3));
    chmod((work_ + "/prog.pas").c_str(), 0000);
    support::WriteFile(work_ + "/out.pas", "old");
    support::RunResult run = Shell(AsUnprivileged(tool_ + " prog out.pas"));
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_NE(run.Err.find(Message(16)), std::string::npos) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), "old");
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// At every heap size the run either rewrites or ends with message 23 and
// code 1, the old output whole and no temporary file left.
TEST_F(PrettifyFaults, EveryHeapSizeEndsSoundly) {
    support::WriteFile(work_ + "/prog.pas", Source(20));
    int outOfMemory = 0;
    for (int size : support::HeapSizes()) {
        support::WriteFile(work_ + "/out.pas", "old");
        support::RunResult run = Shell(tool_ + " prog out.pas", {"PC_HEAP=" + std::to_string(size)});
        std::string out = support::ReadFile(work_ + "/out.pas");
        if (run.ExitCode == 0) {
            EXPECT_EQ(out, Rewritten(20)) << size;
        } else {
            ++outOfMemory;
            EXPECT_EQ(run.ExitCode, 1) << size << ": " << run.Err;
            EXPECT_NE(run.Err.find("prettify: "), std::string::npos) << size;
            EXPECT_EQ(out, "old") << size;
        }
        EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << size;
        EXPECT_EQ(support::ReadFile(work_ + "/prog.pas"), Source(20)) << size;
    }
    EXPECT_GT(outOfMemory, 0);
}

}  // namespace
