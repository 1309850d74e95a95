// ParseCommandLine as a user meets it: the results of a valid line, help
// (message 2, exit code 0) winning over every error, a switch letter error
// as the tool's message 1, and every other error as the common message of
// its number, each with exit code 1.
//
// A copy of the probe tool runs from a directory without a message database,
// so each message shows as its fallback line, which names its number.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch_ / "bin");
        fs::copy_file(support::ToolPath("parseprobe"), scratch_ / "bin/parseprobe");
    }

    support::RunResult Probe(const std::vector<std::string>& args) {
        support::RunOptions options;
        options.Cwd = scratch_.Path();
        options.Env = {"PATH=/usr/bin:/bin"};
        return support::Run(scratch_ / "bin/parseprobe", args, options);
    }

    static std::string Message(int number) {
        return "parseprobe: Error " + std::to_string(number) + " (error string database file not found)\n";
    }

    support::ScratchDir scratch_;
};

TEST_F(CommandLineTest, AValidLineReturnsWithTheResults) {
    support::RunResult r = Probe({"-a", "--include=x y", "--keywords", "l", ":X*.bak", ":S1k-", "file"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out,
              "A 1\n= \n"
              "I 1\n= x y\n"
              "K 1\n= \n"
              "arg file\n"
              "exclude *.bak\n"
              "dates 0000-FFFF times 0000-FFFF sizes 1024-2147483647 attributes +00 -00\n");
    r = Probe({});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "dates 0000-FFFF times 0000-FFFF sizes 0-2147483647 attributes +00 -00\n");
}

struct MessageCase {
    std::vector<std::string> args;
    int message;  // of the tool's own section; negative: the common message
    int exitCode;
};

TEST_F(CommandLineTest, HelpAndErrors) {
    support::WriteFile(scratch_ / "inner", "x\r\n");
    support::WriteFile(scratch_ / "outer", "@inner\r\n");
    support::WriteFile(scratch_ / "open", "\"abc\r\n");
    const MessageCase cases[] = {
        {{"-?"}, 2, 0},
        {{"--help"}, 2, 0},
        {{"--H"}, 2, 0},
        {{"-a?"}, 2, 0},
        // Help wins over every error, wherever it stands.
        {{"-z", "--bogus", "-?"}, 2, 0},
        {{"-?", "--bogus"}, 2, 0},
        {{"--help", "-aa", ":Q1", "@missing"}, 2, 0},
        {{"-q", "-q", "--keywords"}, -3, 1},
        {{"--keywords", "--help"}, -4, 1},
        // Switch letters: the tool's usage message.
        {{"-z"}, 1, 1},
        {{"-aa"}, 1, 1},
        {{"-5"}, 1, 1},
        // Every other code: the common message of that number.
        {{"--bogus"}, -2, 1},
        {{"--keywords"}, -3, 1},
        {{"--keywords", "x"}, -4, 1},
        {{"--quiet", "--quiet"}, -5, 1},
        {{"--quiet="}, -6, 1},
        {{"@open"}, -7, 1},
        {{"@outer"}, -8, 1},
        {{"@missing"}, -9, 1},
        // The process's own memory opens, but cannot be read.
        {{"@C:\\proc\\self\\mem"}, -10, 1},
        {{":Q1"}, -12, 1},
        {{":D"}, -13, 1},
        {{":S10X"}, -14, 1},
        // Only the last error is shown.
        {{"-z", "--bogus"}, -2, 1},
        {{"--bogus", "-z"}, 1, 1},
    };
    for (const MessageCase& c : cases) {
        std::string what = ::testing::PrintToString(c.args);
        support::RunResult r = Probe(c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode) << what;
        EXPECT_EQ(r.Err, Message(c.message < 0 ? -c.message : c.message)) << what;
        EXPECT_EQ(r.Out, "") << what << ": the tool does not go on";
    }
    EXPECT_TRUE(fs::exists(scratch_ / "outer"));
    EXPECT_TRUE(fs::exists(scratch_ / "open"));
}

}  // namespace
