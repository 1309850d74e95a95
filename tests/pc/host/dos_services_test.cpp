// The DOS backend's smaller services: country data, the date, the 4DOS
// installation check, the heap's arena, the job file table entries and the
// memory resize.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "pc/arena.h"
#include "pc/dos.h"
#include "pc/multiplex.h"
#include "pc/psp.h"

namespace {

// Sets (or with null removes) a variable for one test and puts it back after.
class EnvironmentVariable {
public:
    // An empty value sets the variable to an empty string, which several tests treat differently
    // from removing it. The old value is copied because setenv may invalidate getenv's pointer.
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        hadValue_ = old != nullptr;
        if (old) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Objects for the same variable may be nested or follow one another. Reverse order of
    // destruction then brings back the value from before the outermost one.
    ~EnvironmentVariable() {
        if (hadValue_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    // Without this flag, a variable that was unset would come back as an empty one.
    bool hadValue_;
};

// Reads the low byte first, as DOS stores words: bytes 01 00 give 1. Going byte by byte also works
// at an odd offset.
uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

TEST(Country, GermanyByCodeWithOrWithoutLeadingZero) {
    // The leading zero must not select octal: "049" read in base 8 would stop at 4.
    for (const char* code : {"049", "49"}) {
        EnvironmentVariable country("COUNTRY", code);
        uint8_t info[34];
        uint16_t number = 0;
        ASSERT_EQ(dos::GetCountryInfo(info, number), 0) << code;
        EXPECT_EQ(number, 49);
        EXPECT_EQ(Word(info + 0x00), 1);  // day-month-year
        EXPECT_EQ(info[0x0B], '.');
        // Separators are null-terminated strings, so the byte after the character has to be 0.
        EXPECT_EQ(info[0x0C], 0);
        EXPECT_EQ(info[0x0D], ':');
        EXPECT_EQ(info[0x11], 1);  // 24-hour clock
        EXPECT_STREQ(reinterpret_cast<char*>(info + 0x02), "DM");
        EXPECT_EQ(info[0x07], '.');  // thousands
        EXPECT_EQ(info[0x09], ',');  // decimals
    }
}

TEST(Country, UnitedStates) {
    EnvironmentVariable country("COUNTRY", "001");
    uint8_t info[34];
    uint16_t number = 0;
    ASSERT_EQ(dos::GetCountryInfo(info, number), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(Word(info + 0x00), 0);  // month-day-year
    EXPECT_EQ(info[0x0B], '-');  // DOS writes US dates as 12-22-26
    EXPECT_EQ(info[0x0D], ':');
    EXPECT_EQ(info[0x11], 0);  // 12-hour clock
    EXPECT_STREQ(reinterpret_cast<char*>(info + 0x02), "$");
}

TEST(Country, OtherCountriesHaveSensibleBlocks) {
    for (const char* code : {"044", "033", "031", "039", "041", "034", "045", "046", "047", "358",
                             "061", "081", "007", "002"}) {
        EnvironmentVariable country("COUNTRY", code);
        uint8_t info[34];
        uint16_t number = 0;
        ASSERT_EQ(dos::GetCountryInfo(info, number), 0) << code;
        // atoi reads decimal in spite of leading zeros, so "007" is expected as 7.
        EXPECT_EQ(number, atoi(code));
        // The date order has three values, 0 to 2, the last being the year-first order checked for
        // Japan below.
        EXPECT_LE(Word(info), 2) << code;
        EXPECT_NE(info[0x0B], 0) << code;
        EXPECT_NE(info[0x0D], 0) << code;
    }
    EnvironmentVariable japan("COUNTRY", "81");
    uint8_t info[34];
    uint16_t number;
    ASSERT_EQ(dos::GetCountryInfo(info, number), 0);
    EXPECT_EQ(Word(info), 2);  // year-month-day
}

TEST(Country, FailsForCodesItDoesNotKnow) {
    // The whole string has to be a known number: "49x" and "1049" both contain 49 and are still
    // refused. A bad COUNTRY is an error and does not fall back to the locale.
    for (const char* code : {"999", "abc", "49x", "1049"}) {
        EnvironmentVariable country("COUNTRY", code);
        uint8_t info[34];
        uint16_t number = 77;
        EXPECT_NE(dos::GetCountryInfo(info, number), 0) << code;
    }
}

// Without COUNTRY the locale that dates follow names the country: LC_ALL,
// else LC_TIME, else LANG, each only when set and not empty; country 1 when
// none names one the country data knows.
TEST(Country, WithoutCountryTheLocaleChooses) {
    // In each row null leaves the variable unset and "" sets it empty.
    struct Case {
        const char* Country;
        const char* All;
        const char* Time;
        const char* Lang;
        uint16_t Code;
    };
    // Language and territory count together: fr_CA gives 2 but en_CA gives 1. The territory must
    // match in full, so de_DEX is not Germany. A set LC_ALL of "C" decides the matter even though
    // it names no country, and LANG is then not consulted. An empty COUNTRY counts as unset.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 1},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", 49},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", 44},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", 33},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", 1},
        {nullptr, nullptr, nullptr, "sv_SE.ISO-8859-1", 46},
        {nullptr, nullptr, nullptr, "nb_NO", 47},
        {nullptr, nullptr, nullptr, "de_DE@euro", 49},
        {nullptr, nullptr, nullptr, "fr_CA.UTF-8", 2},
        {nullptr, nullptr, nullptr, "en_CA.UTF-8", 1},
        {nullptr, nullptr, nullptr, "es_MX.UTF-8", 3},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", 81},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8", 1},  // a country the data lacks
        {nullptr, nullptr, nullptr, "de_DEX", 1},
        {nullptr, nullptr, nullptr, "C", 1},
        {nullptr, nullptr, nullptr, "C.UTF-8", 1},
        {nullptr, nullptr, nullptr, "POSIX", 1},
        {nullptr, nullptr, "de_DE.UTF-8", "en_GB.UTF-8", 49},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", 33},
        {nullptr, "", "", "de_DE.UTF-8", 49},
        {nullptr, "C", nullptr, "de_DE.UTF-8", 1},
        {"049", "fr_FR.UTF-8", nullptr, nullptr, 49},
        {"", nullptr, nullptr, "fr_FR.UTF-8", 33},
    };
    for (const Case& c : cases) {
        // All four variables are controlled in each pass, so the locale of the machine running the
        // test cannot change the result.
        EnvironmentVariable country("COUNTRY", c.Country), all("LC_ALL", c.All), time("LC_TIME", c.Time),
            lang("LANG", c.Lang);
        uint8_t info[34];
        // No row expects 77, so a call that leaves the number untouched fails the comparison.
        uint16_t number = 77;
        EXPECT_EQ(dos::GetCountryInfo(info, number), 0) << (c.Lang ? c.Lang : "");
        EXPECT_EQ(number, c.Code) << (c.All ? c.All : "") << " " << (c.Time ? c.Time : "") << " "
                                  << (c.Lang ? c.Lang : "");
    }
}

TEST(Date, PcDateSetsTheDate) {
    // A leap day, so a date check that knew only 28 days for February would be noticed.
    EnvironmentVariable date("PC_DATE", "2024-02-29");
    dos::Date today = dos::GetDate();
    EXPECT_EQ(today.Year, 2024);
    EXPECT_EQ(today.Month, 2);
    EXPECT_EQ(today.Day, 29);
    // Days count from Sunday as 0.
    EXPECT_EQ(today.DayOfWeek, 4);  // a Thursday
}

// An invalid PC_DATE is refused when the tool starts (see the countdown tests).
TEST(Date, WithoutPcDateTheClockGivesIt) {
    // An empty PC_DATE behaves like an unset one. The cast gives both list elements the same type,
    // which the loop needs to deduce its list.
    for (const char* set : {static_cast<const char*>(nullptr), ""}) {
        EnvironmentVariable date("PC_DATE", set);
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        dos::Date today = dos::GetDate();
        // The clock is read before GetDate, so the two can fall on different days. A second
        // reading settles that case, while a wrong GetDate still fails below.
        if (today.Day != local.tm_mday) {  // midnight passed in between
            now = time(nullptr);
            localtime_r(&now, &local);
        }
        EXPECT_EQ(today.Year, local.tm_year + 1900);
        EXPECT_EQ(today.Month, local.tm_mon + 1);
        EXPECT_EQ(today.Day, local.tm_mday);
        EXPECT_EQ(today.DayOfWeek, local.tm_wday);
    }
}

TEST(Multiplex, FourDosIsResidentWhenPc4DosIsSet) {
    {
        // The inner block ends this setting before the variable is removed for the last check.
        EnvironmentVariable resident("PC_4DOS", "1");
        EXPECT_EQ(multiplex::Call(0xD44D, 0), 0x44DD);
        // An unanswered call returns its first argument unchanged. That is the result for another
        // second argument, for another function, and for the check itself when PC_4DOS is unset.
        EXPECT_EQ(multiplex::Call(0xD44D, 1), 0xD44D);
        EXPECT_EQ(multiplex::Call(0x1600, 0), 0x1600);
    }
    EnvironmentVariable absent("PC_4DOS", nullptr);
    EXPECT_EQ(multiplex::Call(0xD44D, 0), 0xD44D);
}

TEST(Arena, HoldsSixtyFourThousandBytesUnlessPcHeapLowersIt) {
    {
        EnvironmentVariable heap("PC_HEAP", nullptr);
        EXPECT_EQ(arena::Size(), 64000);
    }
    {
        EnvironmentVariable heap("PC_HEAP", "1000");
        EXPECT_EQ(arena::Size(), 1000);
    }
    // Values that are too large, not numeric, empty or negative are ignored as a whole: 100000
    // gives the default of 64000, as "lots" does.
    for (const char* ignored : {"100000", "lots", "", "-5"}) {
        EnvironmentVariable heap("PC_HEAP", ignored);
        EXPECT_EQ(arena::Size(), 64000) << ignored;
    }
    // A segment number counts units of 16 bytes, so only a base on such a boundary can be named by
    // a segment with offset 0.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(arena::Base()) % 16, 0u);
    EXPECT_GT(arena::BaseSegment(), psp::Segment());
    arena::Base()[63999] = 1;  // all of it is there
}

// Moves a descriptor to a number of the job file table that no other test
// uses, since an entry once stored stays for the whole process.
int MoveTo(int fd, int number) {
    // dup2 would silently close whatever already used the number, so it must be free beforehand.
    EXPECT_EQ(fcntl(number, F_GETFD), -1) << number << " is in use";
    EXPECT_EQ(dup2(fd, number), number);
    // Leaves the new number as the only descriptor for this end, so closing that number really
    // closes it.
    close(fd);
    return number;
}

TEST(HandleEntries, TerminalsAreTheConsole) {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // grantpt and unlockpt have to come before the terminal side is opened; until it is unlocked,
    // that open fails.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int terminal = MoveTo(open(ptsname(master), O_RDWR | O_NOCTTY), 15);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    int reading = MoveTo(pipeFds[0], 16), writing = MoveTo(pipeFds[1], 17);
    // Entry 1 marks the console. The two pipe ends must differ from each other as well, so that
    // programs comparing entries do not take them for the same file.
    EXPECT_EQ(psp::HandleEntry(terminal), 1);
    EXPECT_NE(psp::HandleEntry(reading), 1);
    EXPECT_NE(psp::HandleEntry(reading), psp::HandleEntry(writing));
    close(reading);
    // The entry follows the descriptor's present state: the same number gave a different value
    // before it was closed.
    EXPECT_EQ(psp::HandleEntry(reading), 0xFF);  // not open
    close(writing);
    close(terminal);
    close(master);
}

TEST(HandleEntries, AStoredEntryIsWhatTheTableHolds) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    close(pipeFds[0]);
    int writing = MoveTo(pipeFds[1], 19);
    uint8_t own = psp::HandleEntry(writing);
    EXPECT_NE(own, 1);
    // The stored value now wins over the one found from the descriptor, so a pipe reads as the
    // console. Storing the old entry again undoes this.
    psp::SetHandleEntry(writing, 1);
    EXPECT_EQ(psp::HandleEntry(writing), 1);
    psp::SetHandleEntry(writing, own);
    EXPECT_EQ(psp::HandleEntry(writing), own);
    close(writing);
}

// Only the success code 0 is checked, not any effect on memory.
TEST(Memory, ResizeSucceeds) { EXPECT_EQ(dos::ResizeMemory(psp::Segment(), 0x1234), 0); }

}  // namespace
