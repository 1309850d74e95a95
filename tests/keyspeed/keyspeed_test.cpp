// keyspeed as a user runs it: every message and exit code of its table, both
// options in long and short form, '$' values, the order of the checks, and
// the delay and rate that reach the keyboard BIOS (the host's trace).
//
// The messages are told apart by number: a copy of the tool runs from a
// directory without a message database, with PATH leading to none, so each
// message shows as its fallback line, which names the number.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class KeyspeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch_ / "bin");
        fs::copy_file(support::ToolPath("keyspeed"), tool_);
    }

    support::RunResult Keyspeed(const std::vector<std::string>& args) {
        fs::remove(trace_);
        support::RunOptions options;
        options.Cwd = scratch_.Path();
        options.Env = {"PATH=/usr/bin:/bin", "PC_TRACE=" + trace_};
        return support::Run(tool_, args, options);
    }

    // The typematic calls the BIOS received, as the trace names them.
    std::vector<std::string> TypematicCalls() {
        std::vector<std::string> calls;
        std::istringstream lines(support::ReadFile(trace_));
        for (std::string line; std::getline(lines, line);)
            if (line.find("int16 ax=0305") != std::string::npos) calls.push_back(line);
        return calls;
    }

    static constexpr const char* MissingDatabase =
        "keyspeed: tools.ini is missing beside the program, along PATH and in the current directory.\n";
    static std::string Message(int number) {
        return "keyspeed: Error " + std::to_string(number) + " (error string database file not found)";
    }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/keyspeed";
    std::string trace_ = scratch_ / "trace";
};

struct SettingCase {
    std::vector<std::string> args;
    const char* call;  // what reaches the BIOS
};

TEST_F(KeyspeedTest, SetsDelayAndRate) {
    const SettingCase cases[] = {
        {{}, "int16 ax=0305 bh=01 bl=0a"},
        {{"--delay=3", "--repeat=0"}, "int16 ax=0305 bh=03 bl=00"},
        {{"--DELAY", "2", "--REPEAT", "31"}, "int16 ax=0305 bh=02 bl=1f"},
        {{"--del=0", "--rep=5"}, "int16 ax=0305 bh=00 bl=05"},
        {{"-d2", "-r0"}, "int16 ax=0305 bh=02 bl=00"},
        {{"-D", "3", "-R", "7"}, "int16 ax=0305 bh=03 bl=07"},
        {{"-d1", "-r$1F"}, "int16 ax=0305 bh=01 bl=1f"},
        {{"-d$2"}, "int16 ax=0305 bh=02 bl=0a"},
        {{"-d", " 2"}, "int16 ax=0305 bh=02 bl=0a"},
        {{"-r+12"}, "int16 ax=0305 bh=01 bl=0c"},
        {{"-r-$0"}, "int16 ax=0305 bh=01 bl=00"},
        // An empty argument is dropped, so the option after it stays one.
        {{"", "-d2"}, "int16 ax=0305 bh=02 bl=0a"},
    };
    for (const SettingCase& c : cases) {
        std::string what = ::testing::PrintToString(c.args);
        support::RunResult r = Keyspeed(c.args);
        EXPECT_EQ(r.ExitCode, 0) << what << r.Err;
        EXPECT_EQ(r.Out + r.Err, "") << what;
        std::vector<std::string> calls = TypematicCalls();
        ASSERT_EQ(calls.size(), 1u) << what;
        EXPECT_NE(calls[0].find(c.call), std::string::npos) << what << ": " << calls[0];
    }
}

struct RefusalCase {
    std::vector<std::string> args;
    int message;
    int exitCode;
};

TEST_F(KeyspeedTest, EveryMessageAndExitCode) {
    const RefusalCase cases[] = {
        // Plain arguments and exclusion patterns come first, before any value.
        {{"fast"}, 1, 1},
        {{"-d9", "fast"}, 1, 1},
        {{":X*.bak"}, 1, 1},
        // Help wins over everything, bad values and option errors included.
        {{"-?"}, 2, 0},
        {{"--help"}, 2, 0},
        {{"--H", "-dx", "fast", "--bogus", "-z"}, 2, 0},
        {{"-d", "x", "-?"}, 2, 0},
        {{"--help="}, 2, 0},
        // DELAY.
        {{"-dx"}, 3, 1},
        {{"--delay="}, 3, 1},
        {{"-d"}, 3, 1},
        {{"-d", "2 "}, 3, 1},
        {{"-d+"}, 3, 1},
        {{"-d$"}, 3, 1},
        {{"-d99999999999"}, 3, 1},
        {{"-d4"}, 4, 1},
        {{"-d-1"}, 4, 1},
        {{"-d256"}, 4, 1},
        {{"-d$FFFFFFFF"}, 4, 1},
        // REPEAT, looked at only when DELAY is right.
        {{"-rfast"}, 5, 1},
        {{"--repeat", "$"}, 5, 1},
        {{"-r32"}, 6, 1},
        {{"-r-1"}, 6, 1},
        {{"-dx", "-r99"}, 3, 1},
        {{"-d7", "-rx"}, 4, 1},
        {{"-d3", "-rx"}, 5, 1},
        // The parser's own errors: a switch the tool lacks or one given twice is
        // the tool's message 1, the rest are common messages.
        {{"-z"}, 1, 1},
        {{"-d1", "-d2"}, 1, 1},
        {{"--speed=1"}, -2, 1},
        {{"--delay=1", "--delay=2"}, -5, 1},
        {{"@missing"}, -9, 1},
        {{":Q1"}, -12, 1},
        {{":D"}, -13, 1},
    };
    for (const RefusalCase& c : cases) {
        std::string what = ::testing::PrintToString(c.args);
        support::RunResult r = Keyspeed(c.args);
        // Without the database the fallback line names the message, then
        // the database is named once, and not even help is a success.
        EXPECT_EQ(r.ExitCode, c.exitCode == 0 ? 3 : c.exitCode) << what;
        // Common messages name their number with the same fallback line.
        int number = c.message < 0 ? -c.message : c.message;
        EXPECT_EQ(r.Err, Message(number) + "\n" + MissingDatabase) << what;
        EXPECT_EQ(r.Out, "") << what;
        EXPECT_TRUE(TypematicCalls().empty()) << what << ": the BIOS is not called";
    }
}

// With the suite's own database every message of the table has a text.
TEST_F(KeyspeedTest, ArgumentsNoCommandLineCarriesAreRefusedAtStart) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-d2", std::string(260, 'x')}, {"-d2", "a\nb"}, {"-d2\r"}}) {
        support::RunResult r = Keyspeed(args);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(r.Err.rfind("keyspeed: ", 0), 0u) << r.Err;
        EXPECT_NE(r.Err.find("DOS command line"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
        EXPECT_TRUE(TypematicCalls().empty());
    }
}

TEST(KeyspeedMessages, EveryNumberHasItsText) {
    const std::vector<std::vector<std::string>> runs = {
        {"fast"}, {"-?"}, {"-dx"}, {"-d4"}, {"-rx"}, {"-r32"},
    };
    for (const auto& args : runs) {
        support::RunResult r = support::RunTool("keyspeed", args);
        std::string what = ::testing::PrintToString(args);
        EXPECT_EQ(r.Err.find("Error "), std::string::npos) << what << ": " << r.Err;
        EXPECT_FALSE(r.Err.empty()) << what;
    }
}

}  // namespace
