// Country data: the fields the suite reads, as DOS gives them and as the
// defaults when DOS has no country data.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "frame/frame.h"

namespace {

struct Case {
    const char* country;  // COUNTRY for the host, or null for none
    uint16_t code;
    uint16_t dateFormat;
    char dateSeparator, timeSeparator;
    bool clock24;
};

TEST(LoadCountryInfo, FieldsAndDefaults) {
    const Case cases[] = {
        {"001", 1, 0, '-', ':', false},
        {"049", 49, 1, '.', ':', true},
        {"358", 358, 1, '.', '.', true},
        {"46", 46, 2, '-', '.', true},
        // No COUNTRY and the C locale: DOS's default, country 1.
        {nullptr, 1, 0, '-', ':', false},
        // DOS knows no country: day-month-year with ".", ":" and 24 hours,
        // whatever the block held before.
        {"999", 0, 1, '.', ':', true},
        {"001", 1, 0, '-', ':', false},
        {"999", 0, 1, '.', ':', true},
    };
    unsetenv("LC_ALL");
    unsetenv("LC_TIME");
    setenv("LANG", "C", 1);
    for (const auto& c : cases) {
        if (c.country)
            setenv("COUNTRY", c.country, 1);
        else
            unsetenv("COUNTRY");
        LoadCountryInfo();
        const char* name = c.country ? c.country : "(none)";
        EXPECT_EQ(CountryCode, c.code) << name;
        EXPECT_EQ(CountryDateFormat(), c.dateFormat) << name;
        EXPECT_EQ(CountryDateSeparator(), c.dateSeparator) << name;
        EXPECT_EQ(CountryTimeSeparator(), c.timeSeparator) << name;
        EXPECT_EQ(CountryUses24HourClock(), c.clock24) << name;
    }
    unsetenv("COUNTRY");
    LoadCountryInfo();
}

}  // namespace
