// The filter value parsers: numbers at their overflow edges, sizes with K and
// M, attribute letters, and dates and times in the country's notation.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "cmdline/values.h"
#include "frame/frame.h"
#include "pc/dos.h"

namespace {

// The parsers read one character past a value; callers end it with a blank.
struct Value {
    // Holds the test text plus one closing blank. Since positions count from 1, chars.size() is
    // the position of that blank: "1.1.80" has 6 characters, so the blank stands at 7. CheckDates
    // and CheckTimes use this to tell that a parser stopped right behind the value.
    std::string chars;
    explicit Value(const std::string& s) : chars(s + " ") {}
    // The length goes into one byte, so a case text may have at most 254 characters before its
    // blank.
    Text text() const { return Text(chars.data(), static_cast<uint8_t>(chars.size())); }
};

// Sets the country fields the date and time parsers depend on. The format word is stored low byte
// first, so 0x0100 becomes the bytes 0 and 1. CountryInfo is shared and not restored afterwards,
// so a date or time test has to call this before it parses.
void SetCountry(uint16_t dateFormat, char dateSeparator, char timeSeparator, bool clock24) {
    CountryInfo[0] = static_cast<uint8_t>(dateFormat);
    CountryInfo[1] = static_cast<uint8_t>(dateFormat >> 8);
    CountryInfo[0x0B] = static_cast<uint8_t>(dateSeparator);
    CountryInfo[0x0D] = static_cast<uint8_t>(timeSeparator);
    CountryInfo[0x11] = clock24 ? 1 : 0;
}

// Builds the expected DOS date word: years since 1980 from bit 9 up, the month from bit 5, the day
// in the low five bits. For 31 February 1999 that is 19 * 512 + 2 * 32 + 31 = 9823. Nothing is
// range-checked; a year before 1980 would wrap.
uint16_t PackDate(unsigned year, unsigned month, unsigned day) {
    return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
}

struct WordCase {
    const char* text;
    // Inclusive limit: with a maximum of 11, "11" passes and "12" fails.
    uint16_t maximum;
    bool ok;
    uint16_t result;   // checked when ok
    // Compared for failing cases too, because a failed parse still has a defined stop: behind the
    // digits on overflow, or at the start if no digit was there.
    uint16_t stopsAt;  // position after the call
};

TEST(ParseWordValue, Edges) {
    const WordCase cases[] = {
        {"65535", 65535, true, 65535, 6},
        {"65536", 65535, false, 0, 6},    // overflow: digits are still consumed
        {"655350", 65535, false, 0, 7},
        {"99999", 65535, false, 0, 6},
        {"6553", 65535, true, 6553, 5},
        {"007", 65535, true, 7, 4},
        {"0", 65535, true, 0, 2},
        {"12", 11, false, 0, 3},          // above the maximum
        {"11", 11, true, 11, 3},
        {" 5", 65535, false, 0, 1},       // a leading blank: nothing read, p unchanged
        {"x", 65535, false, 0, 1},
        {"42abc", 65535, true, 42, 3},    // stops on the first non-digit
    };
    for (const WordCase& c : cases) {
        Value v(c.text);
        uint16_t pos = 1, result = 0;
        bool ok = ParseWordValue(v.text(), pos, c.maximum, result);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(pos, c.stopsAt) << c.text;
    }
}

// Position 3 is the '1' of "ab12"; the parse must neither restart at 1 nor look at the letters
// before it, and it ends at 5, on the added blank.
TEST(ParseWordValue, StartsAtTheGivenPosition) {
    Value v("ab12");
    uint16_t pos = 3, result = 0;
    EXPECT_TRUE(ParseWordValue(v.text(), pos, 65535, result));
    EXPECT_EQ(result, 12);
    EXPECT_EQ(pos, 5);
}

// Uses a bare Text instead of Value, so the length alone has to end the scan. The position then
// lies one behind the last character, 4 for three digits.
TEST(ParseWordValue, StopsAtTheEndOfATextWithoutEndBlank) {
    Text t("123");
    uint16_t pos = 1, result = 0;
    EXPECT_TRUE(ParseWordValue(t, pos, 65535, result));
    EXPECT_EQ(result, 123);
    EXPECT_EQ(pos, 4);
}

struct LongCase {
    const char* text;
    bool ok;
    int32_t result;
    uint16_t stopsAt;
};

// The limit can be crossed in two ways: 2147483648 exceeds it only when the last digit is added,
// while 2147483650 already does so when 214748365 is multiplied by ten. 4294967296 shows that
// testing the wrapped result for a negative sign would not be enough. A minus sign is not read as
// part of a number.
TEST(ParseLongValue, Edges) {
    const LongCase cases[] = {
        {"2147483647", true, 2147483647, 11},
        {"2147483648", false, 0, 11},
        {"2147483650", false, 0, 11},
        {"21474836470", false, 0, 12},
        {"4294967296", false, 0, 11},      // wraps to 0 in 32 bits
        {"99999999999999", false, 0, 15},  // digits after an overflow are still consumed
        {"214748364", true, 214748364, 10},
        {"0", true, 0, 2},
        {"000123", true, 123, 7},
        {"", false, 0, 1},
        {"-1", false, 0, 1},
    };
    for (const LongCase& c : cases) {
        Value v(c.text);
        uint16_t pos = 1;
        // No case expects -5, so a parser that reports success without storing a result is caught,
        // even where the right answer is 0.
        int32_t result = -5;
        EXPECT_EQ(ParseLongValue(v.text(), pos, result), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(pos, c.stopsAt) << c.text;
    }
}

struct SizeCase {
    const char* text;
    bool ok;
    int32_t result;
    uint16_t stopsAt;  // checked when ok
};

// K multiplies by 1024 and M by 1048576, and the product must still fit a signed 32-bit value.
// 2097151K gives 2147482624, the last whole K that fits; 2097152K would be 2^31. For M the same
// edge lies between 2047 and 2048.
TEST(ParseSizeValue, Suffixes) {
    const SizeCase cases[] = {
        {"10k", true, 10240, 4},
        {"10K", true, 10240, 4},
        {"2097151K", true, 2147482624, 9},
        {"2097152K", false, 0, 0},
        {"2047M", true, 2146435072, 6},
        {"2047m", true, 2146435072, 6},
        {"2048M", false, 0, 0},
        {"1M", true, 1048576, 3},
        {"0K", true, 0, 3},
        {"10X", true, 10, 3},     // another letter is left for the caller
        {"10", true, 10, 3},
        {"2147483647", true, 2147483647, 11},
        {"2147483648", false, 0, 0},
        {"K", false, 0, 0},
        {"10KK", true, 10240, 4},  // one suffix only
    };
    for (const SizeCase& c : cases) {
        Value v(c.text);
        uint16_t pos = 1;
        int32_t result = -5;
        EXPECT_EQ(ParseSizeValue(v.text(), pos, result), c.ok) << c.text;
        // After a failure neither the result nor the position is compared; the zeros in those rows
        // are only fillers.
        if (c.ok) {
            EXPECT_EQ(result, c.result) << c.text;
            EXPECT_EQ(pos, c.stopsAt) << c.text;
        }
    }
}

struct AttributeCase {
    const char* text;  // without end blank: the parser runs to the text's end
    uint8_t before;
    bool ok;
    uint8_t after;     // checked when ok
    uint16_t stopsAt;
};

// Each letter sets one bit: R 01h, H 02h, S 04h, V 08h, D 10h, A 20h, together 3Fh. Case does not
// matter and blanks are skipped. A wrong letter stops the parse on itself, so "HX" ends at
// position 2.
TEST(ParseAttributeLetters, Letters) {
    const AttributeCase cases[] = {
        {"h s", 0x00, true, 0x06, 4},
        {"h s", 0x01, true, 0x07, 4},
        {"A", 0, true, 0x20, 2},
        {"d", 0, true, 0x10, 2},
        {"R", 0, true, 0x01, 2},
        {"v", 0, true, 0x08, 2},
        {"ADHRSV", 0, true, 0x3F, 7},
        {"hh", 0, true, 0x02, 3},     // a repeated letter keeps its one bit
        {"h", 0x02, true, 0x02, 2},   // so does a letter the byte already had
        {"", 0x10, true, 0x10, 1},
        {"   ", 0, true, 0x00, 4},
        {"HX", 0, false, 0, 2},       // fails on the X
        {"x", 0, false, 0, 1},
        {"H-", 0, false, 0, 2},
    };
    for (const AttributeCase& c : cases) {
        std::string s = c.text;
        Text t(s.data(), static_cast<uint8_t>(s.size()));
        uint16_t pos = 1;
        // Starts from the case's earlier byte because the parser adds bits and does not clear it
        // first: 01h with "h s" gives 01h + 02h + 04h = 07h.
        uint8_t attributes = c.before;
        EXPECT_EQ(ParseAttributeLetters(t, pos, attributes), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(attributes, c.after) << c.text;
        EXPECT_EQ(pos, c.stopsAt) << c.text;
    }
}

struct RangeCase {
    const char* text;
    bool ok;
    uint16_t result;
};

// Zero is refused for both although it is a readable number, and leading zeros do not count
// against the limit: "012" is month 12.
TEST(ParseDayAndMonth, Ranges) {
    const RangeCase days[] = {{"0", false, 0}, {"1", true, 1}, {"31", true, 31}, {"32", false, 0}, {"", false, 0}};
    for (const RangeCase& c : days) {
        Value v(c.text);
        uint16_t pos = 1, result = 0;
        EXPECT_EQ(ParseDayValue(v.text(), pos, result), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(result, c.result) << c.text;
    }
    const RangeCase months[] = {{"0", false, 0}, {"1", true, 1}, {"12", true, 12}, {"13", false, 0}, {"012", true, 12}};
    for (const RangeCase& c : months) {
        Value v(c.text);
        uint16_t pos = 1, result = 0;
        EXPECT_EQ(ParseMonthValue(v.text(), pos, result), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(result, c.result) << c.text;
    }
}

struct DateCase {
    const char* text;
    bool ok;
    uint16_t result;
};

// Runs cases under the country the caller has set. Comparing the position with the end blank
// catches a parser that gets the right date but leaves part of the year unread.
void CheckDates(const DateCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const DateCase& c = cases[i];
        Value v(c.text);
        uint16_t pos = 1, result = 0;
        EXPECT_EQ(ParseDateValue(v.text(), pos, result), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(result, c.result) << c.text;
            EXPECT_EQ(pos, v.chars.size()) << c.text << ": the whole value is used";
        }
    }
}

// Years 0 to 79 mean 2000 to 2079 and 80 to 99 mean 1980 to 1999. Longer years must be written out
// and lie in 1980 to 2079, so 100 and 1979 both fail.
TEST(ParseDateValue, DayFirstCountry) {
    SetCountry(1, '.', ':', true);
    const DateCase cases[] = {
        {"31.2.99", true, 9823},  // 265Fh: the day is not checked against its month
        {"1.1.79", true, PackDate(2079, 1, 1)},
        {"1.1.0", true, PackDate(2000, 1, 1)},
        {"1.1.80", true, PackDate(1980, 1, 1)},
        {"1.1.99", true, PackDate(1999, 1, 1)},
        {"1.1.1980", true, PackDate(1980, 1, 1)},
        {"31.12.2079", true, PackDate(2079, 12, 31)},
        {"01.01.90", true, PackDate(1990, 1, 1)},
        {"1.1.100", false, 0},
        {"1.1.1979", false, 0},
        {"1.1.2080", false, 0},
        {"1.1", false, 0},         // no second separator
        {"1/1/90", false, 0},      // not this country's separator
        {"1..1.90", false, 0},     // exactly one separator
        {"0.1.90", false, 0},
        {"32.1.90", false, 0},
        {"1.13.90", false, 0},
        {"2/31/99", false, 0},
    };
    CheckDates(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParseDateValue, YearMonthDayCountryReadsDayFirst) {
    SetCountry(2, '-', ':', true);
    const DateCase cases[] = {
        {"31-2-99", true, 9823},
        {"1-12-90", true, PackDate(1990, 12, 1)},
    };
    CheckDates(cases, sizeof cases / sizeof cases[0]);
    // Only a date format word of 0 puts the month first, whatever its low byte.
    SetCountry(0x0100, '-', ':', true);
    // A parser looking only at the low byte would go month first here: "31-2-99" would fail on
    // month 31, and "1-12-90" would become 12 January.
    CheckDates(cases, sizeof cases / sizeof cases[0]);
}

// With the month in front, "31/2/99" fails on month 31, while "2/31/99" passes since 31 is a
// possible day number.
TEST(ParseDateValue, MonthFirstCountry) {
    SetCountry(0, '/', ':', false);
    const DateCase cases[] = {
        {"2/31/99", true, 9823},  // day 31 of month 2
        {"12/1/90", true, PackDate(1990, 12, 1)},
        {"31/2/99", false, 0},
        {"13/1/90", false, 0},
        {"1.1.90", false, 0},
    };
    CheckDates(cases, sizeof cases / sizeof cases[0]);
}

// The DOS date comes from the host, which takes it from PC_DATE.
TEST(ParseDateValue, MissingYearIsThisYear) {
    SetCountry(1, '.', ':', true);
    setenv("PC_DATE", "2031-07-15", 1);
    // Confirms that the variable reaches the DOS date; otherwise the 2031 in the table would prove
    // nothing.
    ASSERT_EQ(dos::GetDate().Year, 2031);
    // The current year steps in when no number can be read, whether the digits are absent or
    // exceed a 16-bit word. 65535 does fit a word, so it counts as a given year and fails the
    // range instead. The separator before the missing year is still required.
    const DateCase cases[] = {
        {"1.1.", true, PackDate(2031, 1, 1)},
        {"24.12.", true, PackDate(2031, 12, 24)},
        {"1.1.999999", true, PackDate(2031, 1, 1)},  // a year that overflows
        {"1.1.65536", true, PackDate(2031, 1, 1)},
        {"1.1.65535", false, 0},                      // read, but no year of a packed date
    };
    CheckDates(cases, sizeof cases / sizeof cases[0]);
    unsetenv("PC_DATE");
}

// In a range such as "1.1.90-31.12.99" the first date must end exactly on the '-', so that the
// caller can see it and go on with the second date.
TEST(ParseDateValue, LeavesTheRestForTheCaller) {
    SetCountry(1, '.', ':', true);
    Value v("1.1.90-31.12.99");
    uint16_t pos = 1, result = 0;
    ASSERT_TRUE(ParseDateValue(v.text(), pos, result));
    EXPECT_EQ(result, PackDate(1990, 1, 1));
    EXPECT_EQ(v.text()[pos], '-');
}

struct TimeCase {
    const char* text;
    bool ok;
    uint16_t result;
};

// Like CheckDates, it also demands that the position reaches the end blank, so a trailing A or P
// must have been consumed and not just skipped over in the result.
void CheckTimes(const TimeCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const TimeCase& c = cases[i];
        Value v(c.text);
        uint16_t pos = 1, result = 0;
        EXPECT_EQ(ParseTimeValue(v.text(), pos, result), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(result, c.result) << c.text;
            EXPECT_EQ(pos, v.chars.size()) << c.text << ": the whole value is used";
        }
    }
}

// The packed word is (hour * 64 + minute) * 32 + seconds / 2. For 23:59:59 that is (1472 + 59) *
// 32 + 29 = 49021; the odd second is lost.
TEST(ParseTimeValue, TwentyFourHourClock) {
    SetCountry(1, '.', ':', true);
    const TimeCase cases[] = {
        {"23:59:59", true, 49021},  // BF7Dh
        {"8:5", true, (8 * 64 + 5) * 32},
        {"0:00", true, 0},
        {"12:30", true, (12 * 64 + 30) * 32},
        {"13:00:01", true, 13 * 64 * 32},  // seconds count in twos
        {"13:00:03", true, 13 * 64 * 32 + 1},
        {"24:00", false, 0},
        {"12:60", false, 0},
        {"12:00:60", false, 0},
        {"12:00:", false, 0},   // a separator promises seconds
        {"12", false, 0},
        {"12.00", false, 0},
        {":30", false, 0},
        {"65536:00", false, 0},
        {"007:05", true, (7 * 64 + 5) * 32},
    };
    CheckTimes(cases, sizeof cases / sizeof cases[0]);
}

// The parse still succeeds as 1:00, 64 * 32 = 2048, and stays on the 'P', leaving the caller to
// decide about it.
TEST(ParseTimeValue, TwentyFourHourClockTakesNoLetter) {
    SetCountry(1, '.', ':', true);
    Value v("1:00P");
    uint16_t pos = 1, result = 0;
    ASSERT_TRUE(ParseTimeValue(v.text(), pos, result));
    EXPECT_EQ(result, 64 * 32);
    EXPECT_EQ(v.text()[pos], 'P');
}

// Hours run from 1 to 12, and 12 counts as 0 before P adds twelve. So 12:30A is 30 * 32 = 960, and
// 12:30P is (12 * 64 + 30) * 32 = 25536. Hour 0 is refused here, though the 24-hour clock takes
// it.
TEST(ParseTimeValue, TwelveHourClock) {
    SetCountry(0, '/', ':', false);
    const TimeCase cases[] = {
        {"12:30A", true, 960},     // 3C0h
        {"12:30a", true, 960},
        {"12:30P", true, 25536},   // 63C0h
        {"12:30p", true, 25536},
        {"1:00P", true, 26624},    // 6800h
        {"11:59:58P", true, ((23 * 64 + 59) * 32) + 29},
        {"12:30", true, 960},      // no letter: before noon, so half past midnight
        {"12:00P", true, 0x6000},  // noon
        {"12:00:00A", true, 0},
        {"9:15", true, (9 * 64 + 15) * 32},
        {"0:30", false, 0},
        {"13:00", false, 0},
        {"24:00", false, 0},
    };
    CheckTimes(cases, sizeof cases / sizeof cases[0]);
}

// Date and time share the '.' here, so a time parser with a built-in ':' would fail both cases.
TEST(ParseTimeValue, CountrySeparator) {
    SetCountry(1, '.', '.', true);
    const TimeCase cases[] = {
        {"10.15.30", true, (10 * 64 + 15) * 32 + 15},
        {"10:15", false, 0},
    };
    CheckTimes(cases, sizeof cases / sizeof cases[0]);
}

}  // namespace
