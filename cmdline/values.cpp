// Value parsers for the filters. Results are kept in DOS's packed forms so
// that the file list compares them with directory entries as they stand.
// Dates and times are read in the notation of the DOS country settings.
#include "cmdline/values.h"

#include "frame/frame.h"
#include "pc/dos.h"

namespace {

// The character at a position; a position past the text gives a character
// that no parser accepts, so a caller's missing end blank never reads beyond
// the text.
char CharAt(Text text, uint16_t pos) { return pos >= 1 && pos <= text.Length ? text[pos] : '\0'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char UpperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The separator must stand at pos; it is passed over.
bool TakeSeparator(Text text, uint16_t& pos, char separator) {
    if (CharAt(text, pos) != separator) return false;
    ++pos;
    return true;
}

const uint16_t FirstDosYear = 1980;
const uint16_t LastTwoDigitYear = 2079;

// Two-digit years: 0 to 79 after 1999, 80 to 99 before 2000; four-digit
// years only in the range a packed date can hold and the short form reaches.
bool FullYear(uint16_t number, uint16_t& year) {
    if (number <= 79)
        year = 2000 + number;
    else if (number <= 99)
        year = 1900 + number;
    else if (number >= FirstDosYear && number <= LastTwoDigitYear)
        year = number;
    else
        return false;
    return true;
}

}  // namespace

// Digits after an overflow are still consumed, so that the caller's leftover
// test does not stop on them.
bool ParseWordValue(Text text, uint16_t& pos, uint16_t maximum, uint16_t& result) {
    result = 0;
    bool anyDigit = false;
    bool overflow = false;
    for (char c = CharAt(text, pos); IsDigit(c); c = CharAt(text, pos)) {
        uint16_t digit = static_cast<uint16_t>(c - '0');
        if (result > 6553 || (result == 6553 && digit > 5)) overflow = true;
        result = static_cast<uint16_t>(result * 10 + digit);
        anyDigit = true;
        ++pos;
    }
    return anyDigit && !overflow && result <= maximum;
}

bool ParseLongValue(Text text, uint16_t& pos, int32_t& result) {
    uint32_t number = 0;
    bool anyDigit = false;
    bool overflow = false;
    for (char c = CharAt(text, pos); IsDigit(c); c = CharAt(text, pos)) {
        uint32_t digit = static_cast<uint32_t>(c - '0');
        if (number > 214748364 || (number == 214748364 && digit > 7)) overflow = true;
        number = number * 10 + digit;
        anyDigit = true;
        ++pos;
    }
    result = static_cast<int32_t>(number & 0x7FFFFFFF);
    return anyDigit && !overflow;
}

bool ParseAttributeLetters(Text text, uint16_t& pos, uint8_t& attributes) {
    while (pos <= text.Length) {
        switch (UpperAsciiChar(text[pos])) {
        case ' ': break;
        case 'A': attributes |= dos::AttrArchive; break;
        case 'D': attributes |= dos::AttrDirectory; break;
        case 'H': attributes |= dos::AttrHidden; break;
        case 'R': attributes |= dos::AttrReadOnly; break;
        case 'S': attributes |= dos::AttrSystem; break;
        case 'V': attributes |= dos::AttrVolume; break;
        default: return false;
        }
        ++pos;
    }
    return true;
}

// K and M scale the number only as far as the result stays within 2147483647.
bool ParseSizeValue(Text text, uint16_t& pos, int32_t& result) {
    if (!ParseLongValue(text, pos, result)) return false;
    switch (UpperAsciiChar(CharAt(text, pos))) {
    case 'K':
        if (result > 2097151) return false;
        result *= 1024;
        ++pos;
        break;
    case 'M':
        if (result > 2047) return false;
        result *= 1048576;
        ++pos;
        break;
    default:
        break;
    }
    return true;
}

bool ParseDayValue(Text text, uint16_t& pos, uint16_t& result) {
    return ParseWordValue(text, pos, 31, result) && result != 0;
}

bool ParseMonthValue(Text text, uint16_t& pos, uint16_t& result) {
    return ParseWordValue(text, pos, 12, result) && result != 0;
}

// The day is not checked against the length of its month. A year that cannot
// be read after the second separator is this year.
bool ParseDateValue(Text text, uint16_t& pos, uint16_t& result) {
    char separator = CountryDateSeparator();
    bool monthFirst = CountryDateFormat() == static_cast<uint16_t>(DateOrder::MonthDayYear);
    uint16_t day = 0;
    uint16_t month = 0;
    if (monthFirst) {
        if (!ParseMonthValue(text, pos, month) || !TakeSeparator(text, pos, separator) ||
            !ParseDayValue(text, pos, day))
            return false;
    } else {
        if (!ParseDayValue(text, pos, day) || !TakeSeparator(text, pos, separator) ||
            !ParseMonthValue(text, pos, month))
            return false;
    }
    result = static_cast<uint16_t>(month * 32 + day);
    if (!TakeSeparator(text, pos, separator)) return false;

    uint16_t number = 0;
    uint16_t year = 0;
    if (ParseWordValue(text, pos, 65535, number)) {
        if (!FullYear(number, year)) return false;
    } else {
        year = dos::GetDate().Year;
    }
    result = static_cast<uint16_t>(result + (year - FirstDosYear) * 512);
    return true;
}

// With the 12-hour clock, 12 is the hour after midnight or noon, and a time
// without A or P is before noon.
bool ParseTimeValue(Text text, uint16_t& pos, uint16_t& result) {
    bool twelveHour = !CountryUses24HourClock();
    char separator = CountryTimeSeparator();
    uint16_t hour = 0;
    if (!ParseWordValue(text, pos, 23, hour)) return false;
    if (twelveHour) {
        if (hour < 1 || hour > 12) return false;
        if (hour == 12) hour = 0;
    }
    if (!TakeSeparator(text, pos, separator)) return false;
    uint16_t minute = 0;
    if (!ParseWordValue(text, pos, 59, minute)) return false;
    result = static_cast<uint16_t>((hour * 64 + minute) * 32);
    if (TakeSeparator(text, pos, separator)) {
        uint16_t second = 0;
        if (!ParseWordValue(text, pos, 59, second)) return false;
        result = static_cast<uint16_t>(result + second / 2);
    }
    if (twelveHour) {
        switch (UpperAsciiChar(CharAt(text, pos))) {
        case 'A':
            ++pos;
            break;
        case 'P':
            ++pos;
            result = static_cast<uint16_t>(result + 0x6000);
            if (result >= 0xC000) result = static_cast<uint16_t>(result - 0xC000);
            break;
        default:
            break;
        }
    }
    return true;
}
