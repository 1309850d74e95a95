// countdown's calendar arithmetic against the C++ calendar library, for every
// day DOS can report (1980 to 2099).
#include <gtest/gtest.h>

#include <chrono>

#include "countdown/calendar.h"

namespace {

using namespace std::chrono;

// Subtracting two sys_days gives a plain count of days, negative when the first date is the
// earlier one.
sys_days Day(int y, unsigned m, unsigned d) { return sys_days(year(y) / month(m) / day(d)); }

TEST(Calendar, MonthDaysTable) {
    // Entry 0 is a filler so that months index from 1. February stays at 28, so the table alone
    // does not give a leap year's length.
    const uint16_t expected[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(MonthDays[i], expected[i]) << i;
}

TEST(Calendar, LeapYears) {
    for (int y = 1; y <= 9999; ++y) EXPECT_EQ(IsLeapYear(static_cast<uint16_t>(y)), year(y).is_leap()) << y;
}

TEST(Calendar, TargetYear) {
    // The target is the year rounded up to a multiple of 1000, and a multiple is its own target:
    // 2000 stays 2000, while 2001 goes to 3000.
    const std::pair<uint16_t, uint16_t> cases[] = {
        {1980, 2000}, {1999, 2000}, {2000, 2000}, {2001, 3000}, {2099, 3000},
        {2999, 3000}, {3000, 3000}, {3001, 4000}, {1, 1000},
    };
    for (auto [y, target] : cases) EXPECT_EQ(TargetYearOf(y), target) << y;
}

TEST(Calendar, YearSpans) {
    // A step of 7 shares no factor with 4, 100 or 400, so the years shift through the leap cycle.
    // Spans are signed: from 2000 back to 1900 is -36524.
    for (int a = 1900; a <= 4100; a += 7)
        for (int b : {1980, 1999, 2000, 2001, 2099, 3000}) {
            int32_t expected = static_cast<int32_t>((Day(a, 1, 1) - Day(b, 1, 1)).count());
            EXPECT_EQ(YearSpanDays(static_cast<uint16_t>(a), static_cast<uint16_t>(b)), expected) << a << " " << b;
        }
}

TEST(Calendar, EveryDayFrom1980To2099) {
    for (sys_days d = Day(1980, 1, 1); d <= Day(2099, 12, 31); d += days(1)) {
        year_month_day ymd(d);
        CalendarDate today = {static_cast<uint16_t>(int(ymd.year())), static_cast<uint16_t>(unsigned(ymd.month())),
                              static_cast<uint16_t>(unsigned(ymd.day()))};
        // Days of the year count from 1, hence the + 1 on the difference from 1 January.
        ASSERT_EQ(DayOfYear(today.Year, today.Month, today.Day),
                  (d - sys_days(ymd.year() / January / 1)).count() + 1);
        CalendarDate target = {TargetYearOf(today.Year), 1, 1};
        ASSERT_EQ(DaysBetween(target, today), (Day(target.Year, 1, 1) - d).count())
            << today.Year << "-" << today.Month << "-" << today.Day;
    }
}

TEST(Calendar, ExampleDates) {
    struct Case {
        CalendarDate today;
        int32_t days;
    } cases[] = {
        {{1999, 12, 31}, 1},      {{2000, 1, 1}, 0},      {{2000, 3, 1}, -60},
        {{2000, 12, 31}, -365},   {{1996, 2, 29}, 1402},  {{1996, 3, 1}, 1401},
        {{2001, 1, 1}, 364877},   {{2099, 12, 31}, 328719}, {{1980, 1, 1}, 7305},
    };
    // After 1 January of a millennium year the count turns negative: 2000-03-01 is 31 + 29 = 60
    // days past its target, so -60.
    for (const auto& c : cases) {
        CalendarDate target = {TargetYearOf(c.today.Year), 1, 1};
        EXPECT_EQ(DaysBetween(target, c.today), c.days) << c.today.Year << "-" << c.today.Month << "-" << c.today.Day;
    }
}

}  // namespace
