// Fuzz target: the value parsers under the date and time notations of
// several countries. Input: the country (date order, date and time
// separators, clock), the start position, then the text, which gets the
// blank that the parser's callers add. Every parser must keep its position
// within the text and moving forward only, and every accepted value must be
// one its filter can hold; a date or time it accepts reads back the same
// when written out again in the country's notation.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "cmdline/values.h"
#include "frame/frame.h"
#include "support/check.h"
#include "support/harness.h"

namespace {

// Date orders of DOS, the separators countries use, and one no country has.
const char DateSeparators[] = {'.', '/', '-', ' ', 'x'};
const char TimeSeparators[] = {':', '.', ',', '0'};

void SetCountry(uint8_t choice) {
    CountryInfo[0x00] = static_cast<uint8_t>(choice % 3);
    CountryInfo[0x01] = 0;
    CountryInfo[0x0B] = static_cast<uint8_t>(DateSeparators[(choice / 3) % 5]);
    CountryInfo[0x0D] = static_cast<uint8_t>(TimeSeparators[(choice / 15) % 4]);
    CountryInfo[0x11] = static_cast<uint8_t>((choice / 60) % 2);
}

struct Text255 {
    char Chars[256];
    uint8_t Length;
    Text View() const { return Text(Chars, Length); }
};

// Calls one parser from `start` and checks where it left the position.
template <typename Parser>
bool Check(const char* name, const Text255& text, uint16_t start, Parser parse) {
    uint16_t pos = start;
    bool accepted = parse(pos);
    Require(pos >= start, std::string(name) + " moved back");
    Require(pos <= text.Length + 1u, std::string(name) + " passed the end");
    if (accepted && start <= text.Length) Require(pos > start || text.Chars[start - 1] == ' ', std::string(name) + " accepted nothing");
    return accepted;
}

std::string Two(unsigned n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }

// A packed date in the country's notation, with a four-digit year.
std::string WriteDate(uint16_t date) {
    char separator = CountryDateSeparator();
    unsigned day = date & 31, month = (date >> 5) & 15, year = 1980 + (date >> 9);
    std::string first = Two(day), second = Two(month);
    if (CountryDateFormat() == static_cast<uint16_t>(DateOrder::MonthDayYear)) std::swap(first, second);
    return first + separator + second + separator + std::to_string(year) + " ";
}

std::string WriteTime(uint16_t time) {
    char separator = CountryTimeSeparator();
    unsigned hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
    std::string suffix;
    if (!CountryUses24HourClock()) {
        suffix = hour >= 12 ? "P" : "A";
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    return Two(hour) + separator + Two(minute) + separator + Two(second) + suffix + " ";
}

uint16_t ReadBack(bool (*parser)(Text, uint16_t&, uint16_t&), const std::string& written, bool& accepted) {
    uint16_t pos = 1, result = 0;
    accepted = parser(Text(written.data(), static_cast<uint8_t>(written.size())), pos, result);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    SetCountry(data[0]);
    Text255 text;
    size_t length = size - 2 < 254 ? size - 2 : 254;
    for (size_t i = 0; i < length; ++i) text.Chars[i] = static_cast<char>(data[2 + i]);
    text.Chars[length] = ' ';
    text.Length = static_cast<uint8_t>(length + 1);
    uint16_t start = static_cast<uint16_t>(1 + data[1] % (text.Length + 1));
    Text view = text.View();

    uint16_t word = 0, maximum = static_cast<uint16_t>(data[1] * 257);
    if (Check("word", text, start, [&](uint16_t& pos) { return ParseWordValue(view, pos, maximum, word); }))
        Require(word <= maximum, "word above its maximum");
    int32_t number = 0;
    if (Check("long", text, start, [&](uint16_t& pos) { return ParseLongValue(view, pos, number); }))
        Require(number >= 0, "negative long");
    if (Check("size", text, start, [&](uint16_t& pos) { return ParseSizeValue(view, pos, number); }))
        Require(number >= 0, "negative size");
    uint8_t attributes = 0;
    if (Check("attributes", text, start, [&](uint16_t& pos) { return ParseAttributeLetters(view, pos, attributes); }))
        Require((attributes & 0xC0) == 0, "attribute bits beyond DOS's");
    if (Check("day", text, start, [&](uint16_t& pos) { return ParseDayValue(view, pos, word); }))
        Require(word >= 1 && word <= 31, "day out of range");
    if (Check("month", text, start, [&](uint16_t& pos) { return ParseMonthValue(view, pos, word); }))
        Require(word >= 1 && word <= 12, "month out of range");

    uint16_t date = 0;
    if (Check("date", text, start, [&](uint16_t& pos) { return ParseDateValue(view, pos, date); })) {
        unsigned day = date & 31, month = (date >> 5) & 15, year = 1980 + (date >> 9);
        Require(day >= 1 && month >= 1 && month <= 12 && year <= 2079, "date out of range");
        bool accepted;
        Require(ReadBack(ParseDateValue, WriteDate(date), accepted) == date && accepted,
                "date " + WriteDate(date) + "reads back otherwise");
    }
    uint16_t time = 0;
    if (Check("time", text, start, [&](uint16_t& pos) { return ParseTimeValue(view, pos, time); })) {
        unsigned hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
        Require(hour <= 23 && minute <= 59 && second <= 58, "time out of range");
        bool accepted;
        Require(ReadBack(ParseTimeValue, WriteTime(time), accepted) == time && accepted,
                "time " + WriteTime(time) + "reads back otherwise");
    }
    return 0;
}
