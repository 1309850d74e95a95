// Gregorian calendar arithmetic for countdown: leap years, the day of the
// year, whole-year spans, and the days between two dates.
#pragma once

#include <stdint.h>

struct CalendarDate {
    uint16_t Year;
    uint16_t Month;  // 1 to 12
    uint16_t Day;    // 1 to 31
};

// Days of each month in a common year; entry 0 is 0 so that a sum over the
// months before m can always start at index 0.
extern const uint16_t MonthDays[13];

bool IsLeapYear(uint16_t year);
// 1 January is day 1.
uint16_t DayOfYear(uint16_t year, uint16_t month, uint16_t day);
// Days from 1 January of year b to 1 January of year a; negative when a is
// before b.
int32_t YearSpanDays(uint16_t a, uint16_t b);
// Days from today to the target date; negative when the target has passed.
int32_t DaysBetween(CalendarDate target, CalendarDate today);
// The next year that is a multiple of 1000; such a year is its own target.
uint16_t TargetYearOf(uint16_t year);
