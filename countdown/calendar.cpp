// Gregorian calendar arithmetic for countdown.
#include "countdown/calendar.h"

const uint16_t MonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

// Leap years from year 1 to year y.
int32_t LeapYearsUpTo(uint16_t y) { return y / 4 - y / 100 + y / 400; }

}  // namespace

bool IsLeapYear(uint16_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

uint16_t DayOfYear(uint16_t year, uint16_t month, uint16_t day) {
    uint16_t days = day;
    for (uint16_t m = 0; m < month; ++m) days = static_cast<uint16_t>(days + MonthDays[m]);
    // The table gives February 28 days, so the leap day is added here, from March on.
    if (month > 2 && IsLeapYear(year)) ++days;
    return days;
}

int32_t YearSpanDays(uint16_t a, uint16_t b) {
    // The leap days are those of years b to a - 1: from 2024 to 3000, 727 - 490 = 237.
    return 365 * (static_cast<int32_t>(a) - static_cast<int32_t>(b)) +
           LeapYearsUpTo(static_cast<uint16_t>(a - 1)) - LeapYearsUpTo(static_cast<uint16_t>(b - 1));
}

int32_t DaysBetween(CalendarDate target, CalendarDate today) {
    // Both day numbers start at 1, so that offset cancels.
    return YearSpanDays(target.Year, today.Year) - DayOfYear(today.Year, today.Month, today.Day) +
           DayOfYear(target.Year, target.Month, target.Day);
}

uint16_t TargetYearOf(uint16_t year) {
    // Adding 999 first rounds up: 2024 gives 3023 / 1000 = 3, so 3000; 2000 stays 2000.
    return static_cast<uint16_t>(static_cast<uint16_t>(static_cast<uint16_t>(year + 999) / 1000) * 1000);
}
