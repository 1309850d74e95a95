// Host backend: the keyboard BIOS's typematic delay and rate codes in
// milliseconds. Only this conversion may live here.
#include "typematic.h"

namespace {

// The delay code counts quarter seconds from a quarter second.
constexpr int DelayMs[4] = {250, 500, 750, 1000};

// Characters per second of each rate code, in tenths: 30.0 down to 2.0.
constexpr int RateTenths[32] = {
    300, 267, 240, 218, 200, 185, 171, 160, 150, 133, 120, 109, 100, 92, 86, 80,
    75,  67,  60,  55,  50,  46,  43,  40,  37,  33,  30,  27,  25,  23, 21, 20,
};

}  // namespace

bool TypematicTiming(uint8_t delay, uint8_t rate, RepeatTiming& timing) {
    if (delay > 3 || rate > 31) return false;
    timing.DelayMs = DelayMs[delay];
    // 1000 ms / (tenths / 10), rounded to the nearest millisecond.
    timing.PeriodMs = (10000 + RateTenths[rate] / 2) / RateTenths[rate];
    return true;
}
