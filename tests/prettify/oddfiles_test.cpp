// Named files that are not what they seem, on the host: a device or FIFO
// named as a response file, an INCLUDE file, the word list or the input is
// refused at once instead of read for ever, and a closed standard output
// makes the run fail instead of losing the result; a wildcard of very many
// matches is several matches, not a lack of memory; a capture's file is the
// one the capture made, from its redirection to its reading.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class PrettifyOddFiles : public ::testing::Test {
protected:
    void SetUp() override {
        support::InstallPrettify(scratch_, "begin\r\nend\r\n###\r\n");
        support::WriteFile(scratch_ / "s.pas", "begin end.\r\n");
        mkfifo((scratch_ / "fifo").c_str(), 0600);
    }

    // Under timeout: a tool that waits for ever fails the test, not the run.
    support::RunResult Shell(const std::string& command) { return support::RunShell(command, scratch_.Path()); }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
};

TEST_F(PrettifyOddFiles, ADeviceOrFifoNamedAsAFileIsRefusedAtOnce) {
    const struct {
        std::string args;
        int code;
        std::string message;
    } cases[] = {
        {"@/dev/zero s.pas", 1, "prettify: Cannot open the response file.\n"},
        {"@fifo s.pas", 1, "prettify: Cannot open the response file.\n"},
        {"-I /dev/zero s.pas", 3, "prettify: Cannot open /dev/zero.\n"},
        {"-I fifo s.pas", 3, "prettify: Cannot open fifo.\n"},
    };
    for (const auto& c : cases) {
        support::RunResult run = Shell("timeout 10 " + tool_ + " " + c.args);
        EXPECT_EQ(run.ExitCode, c.code) << c.args;
        EXPECT_EQ(run.Err.substr(0, c.message.size()), c.message) << c.args;
    }
    // The word list beside the tool.
    fs::remove(scratch_ / "bin/prettify.ini");
    mkfifo((scratch_ / "bin/prettify.ini").c_str(), 0600);
    support::RunResult run = Shell("timeout 10 " + tool_ + " s.pas");
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    // Standard input may still be a pipe.
    fs::remove(scratch_ / "bin/prettify.ini");
    support::WriteFile(scratch_ / "bin/prettify.ini", "begin\r\n");
    run = Shell("echo begin | timeout 10 " + tool_);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "BEGIN\n");
}

TEST_F(PrettifyOddFiles, AClosedStandardOutputFailsTheRun) {
    support::RunResult run = Shell(tool_ + " s.pas >&-");
    EXPECT_EQ(run.ExitCode, 4) << run.Err;
    EXPECT_NE(run.Err.find("Error writing"), std::string::npos) << run.Err;
    // The messages' own handle closed as well: the code still says it.
    run = Shell(tool_ + " s.pas >&- 2>&-");
    EXPECT_EQ(run.ExitCode, 4);
}

TEST_F(PrettifyOddFiles, AWildcardOfManyMatchesIsSeveralMatches) {
    for (int i = 0; i < 200; ++i) support::WriteFile(scratch_ / ("f" + std::to_string(i) + ".pas"), "begin");
    for (const std::string heap : {"", "PC_HEAP=20000 "}) {
        support::RunResult run = Shell(heap + tool_ + " 'f*.pas'");
        EXPECT_EQ(run.ExitCode, 1) << heap;
        EXPECT_EQ(run.Err, "prettify: The input name matches more than one file.\n") << heap;
    }
}

TEST_F(PrettifyOddFiles, ACaptureWithoutItsDirectorySaysSo) {
    support::RunOptions options;
    options.Cwd = scratch_.Path();
    options.Env = {"PATH=/usr/bin:/bin", "TEMP=" + (scratch_ / "missing")};
    support::RunResult run = support::Run(tool_, {":Cecho s.pas"}, options);
    EXPECT_EQ(run.ExitCode, 1);
    // The directory as TEMP names it.
    EXPECT_EQ(run.Err, "prettify: Cannot create the capture file of :C in " + (scratch_ / "missing") + ".\n");
}

// The capture's directory may be written by others. The tool stops at a
// named moment and the test, as such a user, swaps the capture file for a
// link or a file of its own: the command's output never goes through a link
// of someone else's, and what is read is only ever the file the capture made.
TEST_F(PrettifyOddFiles, ACaptureFileSwappedByAnotherUserIsNeitherWrittenNorRead) {
    fs::create_directory(scratch_ / "tmp");
    chmod((scratch_ / "tmp").c_str(), 0777);
    support::WriteFile(scratch_ / "victim", "precious");
    support::RunOptions options;
    options.Cwd = scratch_.Path();
    options.Env = {"PATH=/usr/bin:/bin", "TEMP=" + (scratch_ / "tmp")};
    auto captureFile = [&] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(scratch_ / "tmp")) files.push_back(entry.path());
        return files.size() == 1 ? files[0] : fs::path();
    };

    if (geteuid() == 0) {
        // Before the command runs: a link of another user at the name.
        options.Env.push_back("PC_RAISE=19:int21 ah=4b");
        support::RunResult run = support::RunWithPause(tool_, {":Cecho s.pas"}, options, [&] {
            fs::path file = captureFile();
            ASSERT_FALSE(file.empty());
            fs::remove(file);
            fs::create_symlink(scratch_ / "victim", file);
            ASSERT_EQ(lchown(file.c_str(), 65534, 65534), 0);
        });
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_EQ(support::ReadFile(scratch_ / "victim"), "precious");
        options.Env.pop_back();
        for (const auto& entry : fs::directory_iterator(scratch_ / "tmp")) fs::remove(entry.path());
    }

    // After the command ran: another file under the name, with other words.
    support::WriteFile(scratch_ / "other.pas", "end");
    options.Env.push_back("PC_RAISE=19:replace reopen");
    support::RunResult run = support::RunWithPause(tool_, {":Cecho s.pas"}, options, [&] {
        fs::path file = captureFile();
        ASSERT_FALSE(file.empty());
        fs::remove(file);
        support::WriteFile(file, "other.pas\r\n");
    });
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "prettify: Cannot open the response file.\n");
}

}  // namespace
