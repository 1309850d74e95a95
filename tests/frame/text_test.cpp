// Text and path helpers: case folding, trimming, prefixes, copying with the
// cut at the capacity, extensions, decimal numbers and the directory search.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/text.h"
#include "support/run.h"
#include "support/text.h"

using support::DosPath;
using support::S;
using support::T;

namespace {

namespace fs = std::filesystem;

// Fills a string by clearing it and then appending, since AppendString adds to what is already
// there; text longer than N is cut at the capacity.
template <unsigned N>
void Set(String<N>& s, const std::string& text) {
    s.Clear();
    AppendString(s, T(text));
}

TEST(CountryUpperTable, MapsSmallLettersOfCodePage437) {
    // Everything not listed maps to itself.
    const std::pair<uint8_t, uint8_t> changed[] = {
        {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
        {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
        {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
        {0x97, 0x55}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5},
    };
    uint8_t expected[256];
    // The base is the identity, with a to z moved down by 0x20 (0x61 becomes 0x41); the listed
    // pairs are then written over it.
    for (int c = 0; c < 256; ++c) expected[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    for (auto [from, to] : changed) expected[from] = to;
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(CountryUpperTable[c], expected[c]) << "character " << std::hex << c;
        // UpCaseChar returns a char, which may be signed: uncast, 0x90 would compare as -112
        // against 144.
        EXPECT_EQ(static_cast<uint8_t>(UpCaseChar(static_cast<char>(c))), expected[c]);
    }
    EXPECT_EQ(CountryUpperTable[0x98], 0x98);  // ÿ has no capital
    EXPECT_EQ(CountryUpperTable[0xE1], 0xE1);  // ß neither
}

TEST(CaseFolding, AsciiOnlyTouchesPlainLetters) {
    LineString s;
    // The signs @ and [ stand just outside A to Z, and ` and { just outside a to z, so a range
    // wrong by one at either end shows here.
    Set(s, "aZ\x82\x83 {@`[z");
    UpperAscii(s);
    EXPECT_EQ(S(s), "AZ\x82\x83 {@`[Z");
    // Lowering works on the string just raised, so the Z that was a capital at the start ends up
    // small too.
    LowerAscii(s);
    EXPECT_EQ(S(s), "az\x82\x83 {@`[z");
    // Unlike the two Ascii routines, UpCaseChar also folds the letters above 0x7F.
    EXPECT_EQ(static_cast<uint8_t>(UpCaseChar('\x82')), 0x90);
    EXPECT_EQ(UpCaseChar('\x83'), 'A');
}

TEST(Trimming, Cases) {
    struct Case {
        std::string in, right, both;
    } cases[] = {
        {"", "", ""},
        {" \t \t", "", ""},
        {"  a b \t", "  a b", "a b"},
        {"\tx", "\tx", "x"},
        {"x", "x", "x"},
    };
    for (const auto& c : cases) {
        LineString s;
        Set(s, c.in);
        TrimRight(s);
        EXPECT_EQ(S(s), c.right) << "[" << c.in << "]";
        // Set again, because TrimRight has already changed the string in place.
        Set(s, c.in);
        TrimBoth(s);
        EXPECT_EQ(S(s), c.both) << "[" << c.in << "]";
    }
}

// Positions count from 1, so 0 is free to mean that the character does not occur; of the dots at 2
// and 4 in the first case, the later one is reported.
TEST(LastCharPos, Cases) {
    EXPECT_EQ(LastCharPos("a.b.c", '.'), 4);
    EXPECT_EQ(LastCharPos("", '.'), 0);
    EXPECT_EQ(LastCharPos("abc", '.'), 0);
    EXPECT_EQ(LastCharPos(".", '.'), 1);
}

// The third argument is the number of characters that must agree. A count beyond the end of either
// text fails, even when the shorter one matches throughout, and a count of 0 holds for any pair.
TEST(SamePrefix, Cases) {
    EXPECT_TRUE(SamePrefix("abcdef", "abc", 3));
    EXPECT_FALSE(SamePrefix("abcdef", "abc", 4));
    EXPECT_TRUE(SamePrefix("x", "y", 0));
    EXPECT_TRUE(SamePrefix("", "", 0));
    EXPECT_FALSE(SamePrefix("Abc", "abc", 1));  // case counts
    EXPECT_FALSE(SamePrefix("ab", "abc", 3));
}

TEST(CopyAndAppend, CutAtTheCapacity) {
    String<5> small;
    CopyString(small, "abc");
    EXPECT_EQ(S(small), "abc");
    // Three of the five places are taken, so only "de" of the four characters fits.
    AppendString(small, "defg");
    EXPECT_EQ(S(small), "abcde");
    AppendChar(small, 'z');
    EXPECT_EQ(S(small), "abcde");
    CopyString(small, "0123456789");
    EXPECT_EQ(S(small), "01234");
    CopyString(small, "");
    EXPECT_EQ(S(small), "");

    LineString full;
    // With 250 characters in place, five more reach the limit of 255 and the other five are
    // dropped.
    Set(full, std::string(250, 'x'));
    AppendString(full, "0123456789");
    EXPECT_EQ(S(full), std::string(250, 'x') + "01234");
}

// A dot counts as the start of the extension only after the last backslash, so the one in "a.b\c"
// stays and a new one is added. A name ending in a backslash is left alone, while a wholly empty
// one still gets its extension. An empty extension keeps the dot.
TEST(ReplaceExtension, Cases) {
    struct Case {
        std::string name, extension, result;
    } cases[] = {
        {"tools.ini", "049", "tools.049"},
        {"name", "pas", "name.pas"},
        {"file.", "x", "file.x"},
        {"C:\\DIR\\", "x", "C:\\DIR\\"},
        {"", "x", ".x"},
        {"file.txt", "", "file."},
        {"a.b\\c", "x", "a.b\\c.x"},
        {"C:name", "x", "C:name.x"},
        {"dir/a.b", "x", "dir/a.x"},  // only the backslash separates
        {"long.extension", "e", "long.e"},
    };
    for (const auto& c : cases) {
        LineString s;
        Set(s, c.name);
        ReplaceExtension(s, T(c.extension));
        EXPECT_EQ(S(s), c.result) << c.name << " + " << c.extension;
    }
    String<6> small;
    CopyString(small, "abcdef");
    ReplaceExtension(small, "x");  // no room for the dot
    EXPECT_EQ(S(small), "abcdef");
    CopyString(small, "ab.c");
    // "ab." takes three of the six places, which leaves three for the extension.
    ReplaceExtension(small, "xyzw");
    EXPECT_EQ(S(small), "ab.xyz");
}

TEST(Conveniences, DecimalSameTextAsciiz) {
    struct Case {
        int32_t number;
        std::string text;
    } cases[] = {{0, "0"}, {7, "7"}, {-60, "-60"}, {364877, "364877"},
                 {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : cases) {
        LineString s;
        // The text put in first shows that the number is appended and does not replace it.
        Set(s, "n=");
        AppendDecimal(s, c.number);
        EXPECT_EQ(S(s), "n=" + c.text);
    }
    String<3> small;
    small.Clear();
    // The cut falls on the right, so the leading digits remain and the result is a different
    // number.
    AppendDecimal(small, 12345);
    EXPECT_EQ(S(small), "123");

    EXPECT_TRUE(SameText("abc", "abc"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_FALSE(SameText("abc", "abC"));
    EXPECT_TRUE(SameText("", ""));

    Asciiz z;
    MakeAsciiz("C:\\x", z);
    EXPECT_STREQ(z.Chars, "C:\\x");
}

// Gives each test two empty directories, bin and tools, to plant tools.ini in. Search returns the
// directory that was found, ending in a backslash, or the empty string when no entry holds the
// file.
class SearchPathListTest : public ::testing::Test {
protected:
    // Must stay declared ahead of bin and tools: members are initialised in declaration order, and
    // both paths are built from it.
    support::ScratchDir scratch;
    std::string bin = scratch / "bin";
    std::string tools = scratch / "tools";
    void SetUp() override {
        fs::create_directories(bin);
        fs::create_directories(tools);
        fs::create_directories(scratch / "sub/tools.ini");  // a directory, not a file
    }
    std::string Search(const std::string& list, const std::string& name = "tools.ini") {
        LineString found;
        SearchPathList(T(name), T(list), found);
        return S(found);
    }
};

TEST_F(SearchPathListTest, FirstDirectoryThatHoldsTheFile) {
    std::string b = DosPath(bin), t = DosPath(tools);
    // At first neither directory holds the file, so a list of existing directories alone finds
    // nothing.
    EXPECT_EQ(Search(b + ";;" + t + "\\"), "");
    support::WriteFile(tools + "/tools.ini", "x");
    // The empty entry between the semicolons does not end the search, and a backslash already on
    // the entry is not doubled; the next check has it added where it is missing.
    EXPECT_EQ(Search(b + ";;" + t + "\\"), t + "\\");
    EXPECT_EQ(Search(b + ";;" + t), t + "\\");
    support::WriteFile(bin + "/tools.ini", "x");
    // Both directories hold the file from here on, so the order of the list alone decides.
    EXPECT_EQ(Search(b + ";;" + t + "\\"), b + "\\");
    EXPECT_EQ(Search(t + ";" + b), t + "\\");
    EXPECT_EQ(Search(";;;"), "");
    EXPECT_EQ(Search(""), "");
    // Directories do not count as files.
    EXPECT_EQ(Search(DosPath(scratch / "sub")), "");
    // Entries are used as they stand: a leading blank names another directory.
    EXPECT_EQ(Search(" " + t), "");
}

TEST_F(SearchPathListTest, RelativeEntriesStayRelative) {
    support::WriteFile(tools + "/tools.ini", "x");
    // The current directory belongs to the whole process, so it is put back as soon as the search
    // is done; later tests would otherwise run inside the scratch directory.
    fs::path saved = fs::current_path();
    fs::current_path(scratch.Path());
    std::string found = Search("bin;tools");
    fs::current_path(saved);
    EXPECT_EQ(found, "tools\\");
}

}  // namespace
