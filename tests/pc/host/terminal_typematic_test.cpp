// The keyboard BIOS's typematic codes as the Linux console's repeat timing.
#include <gtest/gtest.h>

#include "typematic.h"

namespace {

// Checks that TypematicTiming turns a delay code and a rate code into a delay and a repeat period
// in milliseconds, and returns false for codes out of range. Exact values, the order of the
// periods and the limits are tested apart.
TEST(TerminalTypematic, TurnsDelayAndRateCodesIntoMilliseconds) {
    struct Case {
        uint8_t Delay, Rate;
        int DelayMs, PeriodMs;
    };
    // The period is 1000 divided by the characters a second, in whole milliseconds: 1000 / 12 =
    // 83.3 gives 83.
    const Case cases[] = {
        {0, 0, 250, 33},    // 30 characters a second
        {1, 10, 500, 83},   // the BIOS default: 12 a second
        {2, 1, 750, 37},    // 26.7
        {3, 12, 1000, 100}, // 10
        {1, 20, 500, 200},  // 5
        {0, 31, 250, 500},  // 2, the slowest
    };
    for (const auto& c : cases) {
        RepeatTiming timing{};
        ASSERT_TRUE(TypematicTiming(c.Delay, c.Rate, timing));
        EXPECT_EQ(timing.DelayMs, c.DelayMs) << int(c.Delay);
        EXPECT_EQ(timing.PeriodMs, c.PeriodMs) << int(c.Rate);
    }
}

TEST(TerminalTypematic, PeriodsGrowAsTheRateCodeGrows) {
    RepeatTiming before{}, timing{};
    ASSERT_TRUE(TypematicTiming(0, 0, before));
    for (uint8_t rate = 1; rate < 32; ++rate) {
        ASSERT_TRUE(TypematicTiming(0, rate, timing));
        // Strictly greater, so no two rate codes may round to the same period.
        EXPECT_GT(timing.PeriodMs, before.PeriodMs) << int(rate);
        before = timing;
    }
}

TEST(TerminalTypematic, CodesTheBiosDoesNotKnowAreRefused) {
    RepeatTiming timing{};
    // These are the first codes past the ranges, 0 to 3 for the delay and 0 to 31 for the rate.
    EXPECT_FALSE(TypematicTiming(4, 0, timing));
    EXPECT_FALSE(TypematicTiming(0, 32, timing));
}

}  // namespace
