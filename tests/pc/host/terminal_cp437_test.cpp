// The code page 437 table: what the terminal shows for a cell, and what a
// typed character stands for.
#include <gtest/gtest.h>

#include "cp437.h"

namespace {

// Checks the code page 437 table in both directions: code to Unicode and UTF-8 for chosen samples,
// then Unicode back to code for the whole range. Codes below 0x20 count as pictures here, not
// controls, so 0x0D is a note and not a line end.
struct Picture {
    uint8_t Code;
    char32_t Shown;
    const char* Utf8;
};

TEST(TerminalCp437, ShowsEachCodeAsThePcDoes) {
    const Picture pictures[] = {
        {0x00, U' ', " "},           {0x01, U'\u263A', "\xE2\x98\xBA"},  // smiley
        {0x03, U'\u2665', "\xE2\x99\xA5"}, {0x0D, U'\u266A', "\xE2\x99\xAA"},
        {0x1A, U'\u2192', "\xE2\x86\x92"}, {0x1F, U'\u25BC', "\xE2\x96\xBC"},
        {0x20, U' ', " "},           {0x41, U'A', "A"},
        {0x7E, U'~', "~"},           {0x7F, U'\u2302', "\xE2\x8C\x82"},
        {0x81, U'\u00FC', "\xC3\xBC"}, {0x82, U'\u00E9', "\xC3\xA9"},
        {0x9E, U'\u20A7', "\xE2\x82\xA7"}, {0xB0, U'\u2591', "\xE2\x96\x91"},
        {0xC9, U'\u2554', "\xE2\x95\x94"}, {0xDB, U'\u2588', "\xE2\x96\x88"},
        {0xE1, U'\u00DF', "\xC3\x9F"}, {0xE3, U'\u03C0', "\xCF\x80"},
        {0xFE, U'\u25A0', "\xE2\x96\xA0"}, {0xFF, U'\u00A0', "\xC2\xA0"},
    };
    for (const auto& p : pictures) {
        EXPECT_EQ(Cp437ToUnicode(p.Code), p.Shown) << std::hex << int(p.Code);
        std::string out;
        AppendCp437AsUtf8(out, p.Code);
        EXPECT_EQ(out, p.Utf8) << std::hex << int(p.Code);
    }
}

TEST(TerminalCp437, EveryCodeButTheBlankAtZeroComesBackFromItsPicture) {
    // Zero is left out because it shows as a space, just as 0x20 does, and the way back can give
    // only one code: 0x20, checked after the loop. 0xFF still returns to itself, since its picture
    // is U+00A0 and not the plain space.
    for (unsigned code = 1; code < 256; ++code) {
        uint8_t back = 0;
        ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code)), back)) << code;
        EXPECT_EQ(back, code);
    }
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(U' ', back));
    EXPECT_EQ(back, 0x20);
}

// The code page has a small a with grave but no capital, so a near match must not be offered.
TEST(TerminalCp437, CharactersBeyondTheCodePageHaveNoCode) {
    uint8_t code = 0x55;
    EXPECT_FALSE(UnicodeToCp437(U'\u20AC', code));  // euro sign
    EXPECT_FALSE(UnicodeToCp437(U'\u00C0', code));  // A grave
}

}  // namespace
