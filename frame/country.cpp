// Country data: the country block and code DOS reports, with the defaults
// (day-month-year with ".", ":" and a 24-hour clock) when DOS has none, and
// the four fields the suite reads from it.
#include "frame/frame.h"

#include "frame/memory.h"
#include "pc/dos.h"

uint8_t CountryInfo[34];
uint16_t CountryCode;

namespace {

// Offsets in DOS's published layout of the block.
enum : uint8_t { DateFormatAt = 0x00, DateSeparatorAt = 0x0B, TimeSeparatorAt = 0x0D, TimeFormatAt = 0x11 };

}  // namespace

void LoadCountryInfo() {
    uint16_t code = 0;
    if (dos::GetCountryInfo(CountryInfo, code) == dos::ErrorNone) {
        CountryCode = code;
        return;
    }
    CountryCode = 0;
    FillBytes(CountryInfo, 0, sizeof CountryInfo);
    CountryInfo[DateFormatAt] = static_cast<uint8_t>(DateOrder::DayMonthYear);
    CountryInfo[DateSeparatorAt] = '.';
    CountryInfo[TimeSeparatorAt] = ':';
    CountryInfo[TimeFormatAt] = 1;
}

uint16_t CountryDateFormat() {
    return static_cast<uint16_t>(CountryInfo[DateFormatAt] | (CountryInfo[DateFormatAt + 1] << 8));
}

char CountryDateSeparator() { return static_cast<char>(CountryInfo[DateSeparatorAt]); }

char CountryTimeSeparator() { return static_cast<char>(CountryInfo[TimeSeparatorAt]); }

bool CountryUses24HourClock() { return CountryInfo[TimeFormatAt] != 0; }
