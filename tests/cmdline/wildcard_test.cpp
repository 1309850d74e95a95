// Wildcard matching: '?' and '*' anywhere and across dots, sets with ranges,
// negation and a missing ']', the empty name and pattern, letters of either
// case in pattern and name (the host reports names as they are stored), the
// country table's accented letters, and patterns of many stars.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cmdline/wildcard.h"
#include "frame/text.h"
#include "support/text.h"
#include "support/wildcard_reference.h"

using support::T;

namespace {

struct Case {
    const char* name;
    const char* pattern;
    bool matches;
};

const Case Cases[] = {
    // Stars, question marks and dots.
    {"FOO.PAS", "*", true},
    {"FOO.PAS", "*.PAS", true},
    {"FOO.PAS", "*.pas", true},
    {"FOO.PAS", "F?O.*", true},
    {"FOO.PAS", "F*S", true},
    {"FOO.PAS", "*.*S?", false},  // too short
    {"FOO.PAS", "FOO", false},    // the pattern ends first
    {"FOO.PAS", "FOO.PA", false},
    {"FOO.PAS", "?", false},
    {"FOO.PAS", "*O*O*.*A*", true},
    {"FOO.PAS", "*O*O*O*", false},
    {"FOO.PAS", "FOO.PAS*", true},
    {"FOO.PAS", "FOO.PAS?", false},
    {"FOO.PAS", "**.P**", true},
    {"MAKEFILE", "*", true},
    {"MAKEFILE", "MAKE*", true},
    {"MAKEFILE", "*.*", false},
    // A last dot also stands for a missing extension.
    {"MAKEFILE", "*.", true},
    {"MAKEFILE", "MAKE*.", true},
    {"MAKEFILE", "MAKEFILE.", true},
    {"MAKEFILE", "?.", false},
    {"MAKEFILE", ".", false},
    {"MAKEFILE", "*..", false},
    {"FOO.PAS", "*.", false},
    {"FOO.", "*.", true},
    {"FOO", "[A-G]*.", true},
    {"A.B.C", "*.C", true},  // the star runs across the first dot
    {"A.B.C", "*.B", false},
    {"A.B.C", "?.?.?", true},
    {"AAB", "*AB", true},    // the star has to give back what it took
    {"ABAB", "*AB*AB", true},
    {"ABA", "*AB*AB", false},
    {"ABABAB", "*AB*AB", true},
    // Sets and ranges.
    {"FOO.PAS", "[E-G]OO.PAS", true},
    {"FOO.PAS", "[-A-E]OO.PAS", true},
    {"FOO.PAS", "[A-E]*", false},
    {"A", "[a]", true},
    {"B", "[c-a]", true},  // the ends are swapped
    {"D", "[c-a]", false},
    {"A", "[a-]", true},   // A up to code 255
    {"\xFF", "[a-]", true},
    {"@", "[a-]", false},
    {"X", "[-]", true},    // negation of nothing: every character
    {"-", "[-]", true},
    {"X", "[]", false},
    {"", "[]", false},
    {"-", "[A-]", false},  // a '-' that ends the set is a range's open end
    {"-", "[A-C-]", true}, // after a range, a '-' is a member
    {"A", "[--A]", false}, // negated: '-' and A are members
    {"-", "[--A]", false},
    {"C", "[--A]", true},
    {"5", "[0-9][0-9]", false},
    {"57", "[0-9][0-9]", true},
    {"A]", "[A]]", true},  // the set ends at the first ']'
    {"A", "[AB", true},    // no ']': the set runs to the end and ends the pattern
    {"B", "[AB", true},
    {"AB", "[AB", false},
    {"ABC.PAS", "[ab]*.pas", true},
    {"CBA.PAS", "[-ab]*.pas", true},
    {"ABC.PAS", "[-ab]*.pas", false},
    // The empty name and the empty pattern.
    {"", "*", true},
    {"", "**", true},
    {"", "?", false},
    {"", "*?", false},
    {"", "", false},
    {"A", "", false},
    // Names in any case, as the host stores them.
    {"a.pas", "*.PAS", true},
    {"a.pas", "*.pas", true},
    {"Unit1.Pas", "UNIT?.PAS", true},
    {"read.me", "[R]EAD.ME", true},
    {"read.me", "[-r]*", false},
    {"x", "[A-Z]", true},
    {"x", "[-A-Z]", false},
    // Accented letters fold through the country table on both sides.
    {"\x90", "\x82", true},    // É in the name, é in the pattern
    {"\x82", "\x90", true},    // é in a host name
    {"\x90", "[\x82]", true},
    {"\x83", "A", true},       // â folds to A
    {"\x98", "Y", false},      // ÿ has no capital
    {"\xE1", "\xE1", true},
    {"\xE1", "S", false},
};

TEST(WildcardTest, MatchesAsTheCaseTableSays) {
    for (const Case& c : Cases) {
        std::string name = c.name, pattern = c.pattern;
        EXPECT_EQ(MatchWildcard(T(name), T(pattern)), c.matches) << "name \"" << name << "\" pattern \"" << pattern << "\"";
    }
}

// A pattern of nothing but stars and letters that almost match: no stack to
// exhaust and an answer in good time.
TEST(WildcardTest, PatternsOfManyStars) {
    std::string stars(255, '*');
    std::string name(255, 'A');
    EXPECT_TRUE(MatchWildcard(T(name), T(stars)));
    std::string almost;
    for (int i = 0; i < 127; ++i) almost += "*A";
    almost += "B";  // 255 characters that need a B at the end
    EXPECT_FALSE(MatchWildcard(T(name), T(almost)));
    name.back() = 'B';
    EXPECT_TRUE(MatchWildcard(T(name), T(almost)));
}

TEST(WildcardTest, SameAnswersAsTheWalkWithOneCallPerStar) {
    std::mt19937 random(7);
    const std::string patternChars = "AB.ab*?[]-\x82\x90";
    const std::string nameChars = "ABab.-\x82\x90";
    for (int round = 0; round < 200000; ++round) {
        std::string name, pattern;
        for (int n = random() % 7; n > 0; --n) name += nameChars[random() % nameChars.size()];
        for (int n = random() % 8; n > 0; --n) pattern += patternChars[random() % patternChars.size()];
        bool expected = support::ReferenceMatcher(name, pattern).Matches();
        ASSERT_EQ(MatchWildcard(T(name), T(pattern)), expected) << "name \"" << name << "\" pattern \"" << pattern << "\"";
    }
}

}  // namespace
