// countdown end to end: the line for the example dates, built from messages
// 1 to 4 of a database beside a copy of the tool, and the bare number when
// no database is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class CountdownTest : public ::testing::Test {
protected:
    support::ScratchDir scratch;
    std::string bin = scratch / "bin";
    std::string empty = scratch / "empty";

    void SetUp() override {
        fs::create_directories(bin);
        fs::create_directories(empty);
        fs::copy_file(support::ToolPath("countdown"), bin + "/countdown");
    }

    support::RunResult Countdown(const std::string& date) {
        return support::Run(bin + "/countdown", {"ignored", "-x"},
                            {.Env = {"PC_DATE=" + date, "PATH=" + empty}, .Unset = {"COUNTRY"}, .Cwd = empty});
    }
};

TEST_F(CountdownTest, LineFromMessagesOneToFour) {
    support::WriteFile(bin + "/tools.ini",
                       "countdown 1:Only\r\n"
                       "countdown 2: day\r\n"
                       "countdown 3:s\r\n"
                       "countdown 4: to go.\r\n");
    struct Case {
        const char* date;
        const char* line;
    } cases[] = {
        {"1999-12-31", "Only 1 day to go.\r\n"},
        {"2000-01-01", "Only 0 days to go.\r\n"},
        {"2000-03-01", "Only -60 days to go.\r\n"},
        {"1996-02-29", "Only 1402 days to go.\r\n"},
        {"1996-03-01", "Only 1401 days to go.\r\n"},
        {"2001-01-01", "Only 364877 days to go.\r\n"},
        {"2099-12-31", "Only 328719 days to go.\r\n"},
    };
    for (const auto& c : cases) {
        support::RunResult r = Countdown(c.date);
        EXPECT_EQ(r.ExitCode, 0) << c.date;
        EXPECT_EQ(r.Out, c.line) << c.date;
        EXPECT_EQ(r.Err, "") << c.date;
    }
}

TEST_F(CountdownTest, TextsAreTakenRaw) {
    // No argument, no escapes, and a message with continuation lines is empty.
    support::WriteFile(bin + "/tools.ini",
                       "countdown 1:$\xF5n\r\n"
                       "countdown 2:[\r\n"
                       "(contd) 2: more\r\n"
                       "countdown 3:s\r\n");
    support::RunResult r = Countdown("2001-01-01");
    EXPECT_EQ(r.Out, "$\xF5n 364877s\r\n");
}

TEST_F(CountdownTest, NoDatabaseGivesABlankAndTheNumber) {
    support::RunResult r = Countdown("2001-01-01");
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, " 364877\r\n");
    EXPECT_EQ(r.Err, "");
}

}  // namespace
