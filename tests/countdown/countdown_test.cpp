// countdown end to end: the line for the example dates, built from messages
// 1 to 4 of a database beside a copy of the tool, the bare number when no
// database is found, and the count for dates across 1980 to 2099 and for
// today against the C++ calendar.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <cstdio>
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

    // A database whose texts are all empty: the line is the bare number.
    void BareTexts() {
        support::WriteFile(bin + "/tools.ini", "countdown 1:\r\ncountdown 2:\r\ncountdown 3:\r\ncountdown 4:\r\n");
    }

    support::RunResult Countdown(const std::string& date) {
        return support::Run(bin + "/countdown", {"ignored", "-x"},
                            {.Env = {"PC_DATE=" + date, "PATH=" + empty}, .Unset = {"COUNTRY"}, .Cwd = empty});
    }
};

TEST_F(CountdownTest, APcDateDosCannotHoldIsRefused) {
    BareTexts();
    // Rather than the clock's date, which would give a plausible count.
    for (const char* date : {"2023-02-29", "yesterday", "1979-12-31", "2100-01-01", "2024-13-01", "2024-01-01x"}) {
        support::RunResult r = Countdown(date);
        EXPECT_EQ(r.ExitCode, 1) << date;
        EXPECT_EQ(r.Out, "") << date;
        EXPECT_EQ(r.Err.rfind("countdown: PC_DATE ", 0), 0u) << date << ": " << r.Err;
    }
    EXPECT_EQ(Countdown("1980-01-01").ExitCode, 0);
}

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
        {"1999-12-31", "Only 1 day to go.\n"},
        {"2000-01-01", "Only 0 days to go.\n"},
        {"2000-03-01", "Only -60 days to go.\n"},
        {"1996-02-29", "Only 1402 days to go.\n"},
        {"1996-03-01", "Only 1401 days to go.\n"},
        {"2001-01-01", "Only 364877 days to go.\n"},
        {"2099-12-31", "Only 328719 days to go.\n"},
    };
    for (const auto& c : cases) {
        support::RunResult r = Countdown(c.date);
        EXPECT_EQ(r.ExitCode, 0) << c.date;
        EXPECT_EQ(r.Out, c.line) << c.date;
        EXPECT_EQ(r.Err, "") << c.date;
    }
}

TEST_F(CountdownTest, EveryCountryReadsTheEnglishDatabaseWhenItHasNoneOfItsOwn) {
    // As installed: tools.ini and tools.049 beside the tool.
    for (const char* db : {"tools.ini", "tools.049"})
        fs::copy_file(fs::path(support::ToolPath(db)), bin + "/" + db);
    const std::string english = "Still 355746 days to go until the next millennium.\n";
    for (const char* country : {"001", "033", "044", "1"}) {
        support::RunResult r = support::Run(bin + "/countdown", {},
                                            {.Env = {"PC_DATE=2026-01-01", "PATH=" + empty, "COUNTRY=" + std::string(country)},
                                             .Cwd = empty});
        EXPECT_EQ(r.Out, english) << country;
    }
    support::RunResult r = support::Run(bin + "/countdown", {},
                                        {.Env = {"PC_DATE=2026-01-01", "PATH=" + empty, "COUNTRY=049"}, .Cwd = empty});
    EXPECT_NE(r.Out, english);
    EXPECT_NE(r.Out.find("355746"), std::string::npos);
}

// Without COUNTRY the messages speak the user's language: LANGUAGE's first
// entry unless the locale is the plain one, else the locale's language
// (LC_ALL, LC_MESSAGES, LANG). German, of any territory, reads tools.049;
// the locale of dates and times (LC_TIME) has no say.
TEST_F(CountdownTest, TheLocaleChoosesTheDatabaseWhenCountryIsNotSet) {
    for (const char* db : {"tools.ini", "tools.049"})
        fs::copy_file(fs::path(support::ToolPath(db)), bin + "/" + db);
    auto run = [&](const std::vector<std::string>& env) {
        std::vector<std::string> all = {"PC_DATE=2026-01-01", "PATH=" + empty};
        all.insert(all.end(), env.begin(), env.end());
        return support::Run(bin + "/countdown", {},
                            {.Env = all, .Unset = {"COUNTRY", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG"},
                             .Cwd = empty})
            .Out;
    };
    const std::string english = "Still 355746 days to go until the next millennium.\n";
    const std::string german = "Noch 355746 Tage bis zum n\xC3\xA4" "chsten Jahrtausend.\n";
    struct Case {
        std::vector<std::string> env;
        const std::string& text;
    } cases[] = {
        {{}, english},
        {{"LANG=de_DE.UTF-8"}, german},
        {{"LANG=de_AT.UTF-8"}, german},
        {{"LANG=de_CH"}, german},
        {{"LANG=de"}, german},
        {{"LANG=en_US.UTF-8", "LC_MESSAGES=de_DE.UTF-8"}, german},
        {{"LANG=en_GB.UTF-8", "LC_TIME=de_DE.UTF-8"}, english},
        {{"LANG=de_DE.UTF-8", "LC_ALL=C"}, english},
        {{"LANG=de_DE.UTF-8", "LC_ALL=C.UTF-8"}, english},
        {{"LANG=de_DE.UTF-8", "LC_MESSAGES=POSIX"}, english},
        {{"LANG=en_US.UTF-8", "LANGUAGE=de:en"}, german},
        {{"LANG=de_DE.UTF-8", "LANGUAGE=fr:de"}, english},
        {{"LANGUAGE=de"}, english},  // no locale: LANGUAGE has no say
        {{"LANG=de_DE.UTF-8", "COUNTRY=044"}, english},
        {{"LANG=en_US.UTF-8", "COUNTRY=049"}, german},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& e : c.env) shown += e + " ";
        EXPECT_EQ(run(c.env), c.text) << shown;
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
    // Text for a person: the escape byte shows as the character it is.
    EXPECT_EQ(r.Out, "$\xE2\x8C\xA1n 364877s\n");
}

// Without its texts countdown has no line to show, only a number: it says
// which file it looked for and where, and fails.
TEST_F(CountdownTest, NoDatabaseIsSaidAndFails) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-?"}, {"--version"}}) {
        support::RunResult r =
            support::Run(bin + "/countdown", args,
                         {.Env = {"PC_DATE=2001-01-01", "PATH=" + empty},
                          .Unset = {"COUNTRY", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"},
                          .Cwd = empty});
        EXPECT_EQ(r.ExitCode, 3);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "countdown: tools.ini is missing beside the program, along PATH and in the current directory.\n");
    }
    BareTexts();
    support::RunResult r = Countdown("2001-01-01");
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, " 364877\n");
    EXPECT_EQ(r.Err, "");
}

// The bare line for a day, from the C++ calendar.
std::string ExpectedLine(std::chrono::year_month_day date) {
    using namespace std::chrono;
    int y = int(date.year());
    int target = (y + 999) / 1000 * 1000;
    return " " + std::to_string((sys_days(year(target) / January / 1) - sys_days(date)).count()) + "\n";
}

TEST_F(CountdownTest, CountAcrossTheDatesDosReports) {
    using namespace std::chrono;
    // A day of every year, moving through the months and days, and the
    // leap days.
    BareTexts();
    for (int y = 1980; y <= 2099; ++y) {
        year_month_day dates[] = {year(y) / month(unsigned(y % 12 + 1)) / day(unsigned(y * 7 % 28 + 1)),
                                  year(y) / February / day(29)};
        for (const auto& date : dates) {
            if (!date.ok()) continue;
            char text[11];
            std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, unsigned(date.month()), unsigned(date.day()));
            support::RunResult r = Countdown(text);
            ASSERT_EQ(r.ExitCode, 0) << text;
            ASSERT_EQ(r.Out, ExpectedLine(date)) << text;
        }
    }
}

TEST_F(CountdownTest, CountFromTodaysDate) {
    // Without a date set, DOS reports the host's local date; a run across
    // midnight may see either day.
    BareTexts();
    auto today = [] {
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        using namespace std::chrono;
        return year_month_day(year(local.tm_year + 1900), month(unsigned(local.tm_mon + 1)),
                              day(unsigned(local.tm_mday)));
    };
    auto before = today();
    support::RunResult r = support::Run(bin + "/countdown", {},
                                        {.Env = {"PATH=" + empty}, .Unset = {"COUNTRY", "PC_DATE"}, .Cwd = empty});
    auto after = today();
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Out == ExpectedLine(before) || r.Out == ExpectedLine(after)) << r.Out;
}

}  // namespace
