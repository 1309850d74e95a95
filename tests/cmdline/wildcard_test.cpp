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

// The matcher as a recursive walk, one call per star, step by step as the
// matching rules read, with a set held as 256 marks: the matcher without
// recursion must give the same answer for every name and pattern.
bool Reference(const std::string& name, size_t i, const std::string& pattern, size_t j) {
    auto fold = [](char c) { return static_cast<uint8_t>(UpCaseChar(c)); };
    while (j < pattern.size()) {
        char p = pattern[j];
        if (p == '*') {
            if (j + 1 == pattern.size()) return true;
            if (i >= name.size()) return Reference(name, i, pattern, j + 1);
            for (size_t from = i; from < name.size(); ++from)
                if (Reference(name, from, pattern, j + 1)) return true;
            return false;
        }
        if (i >= name.size()) return false;
        uint8_t c = fold(name[i]);
        if (p == '?') {
        } else if (p == '[') {
            size_t close = pattern.find(']', j + 1);
            size_t end = close == std::string::npos ? pattern.size() : close;
            bool marks[256] = {};
            size_t k = j + 1;
            bool negated = k < end && pattern[k] == '-';
            if (negated) ++k;
            while (k < end) {
                uint8_t low = fold(pattern[k]);
                if (k + 1 < end && pattern[k + 1] == '-') {
                    uint8_t high = k + 2 < end ? fold(pattern[k + 2]) : 255;
                    if (low > high) std::swap(low, high);
                    for (unsigned m = low; m <= high; ++m) marks[m] = true;
                    k += 3;
                } else {
                    marks[low] = true;
                    ++k;
                }
            }
            if (marks[c] == negated) return false;
            j = end;
        } else if (c != fold(p)) {
            return false;
        }
        ++i;
        ++j;
    }
    return i >= name.size();
}

TEST(WildcardTest, SameAnswersAsTheWalkWithOneCallPerStar) {
    std::mt19937 random(7);
    const std::string patternChars = "AB.ab*?[]-\x82\x90";
    const std::string nameChars = "ABab.-\x82\x90";
    for (int round = 0; round < 200000; ++round) {
        std::string name, pattern;
        for (int n = random() % 7; n > 0; --n) name += nameChars[random() % nameChars.size()];
        for (int n = random() % 8; n > 0; --n) pattern += patternChars[random() % patternChars.size()];
        bool expected = !pattern.empty() && Reference(name, 0, pattern, 0);
        ASSERT_EQ(MatchWildcard(T(name), T(pattern)), expected) << "name \"" << name << "\" pattern \"" << pattern << "\"";
    }
}

}  // namespace
