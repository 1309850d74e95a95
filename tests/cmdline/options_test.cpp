// The option table lookups and the empty state of the option results.
#include <gtest/gtest.h>

#include <stddef.h>

#include <string>

#include "cmdline/options.h"
#include "support/text.h"

using support::S;
using support::T;

namespace {

const OptionSpec Table[] = {
    OptionRow("HELP", "", '?', 0),
    OptionRow("KEYWORDS", "U", 'K', 0),
    OptionRow("KEYWORDS", "L", 'K', 0),
    OptionRow("KEYWORDS", "C", 'K', 0),
    OptionRow("INCLUDE", "", 'I', OptionRepeatable | OptionTakesValue),
    OptionRow("FOO", "", 'F', 0),
    OptionRow("FOOBAR", "", 'B', 0),
    OptionRow("", "", 'E', 0),
    OptionRow("QUIET", "", 'Q', 0),
    OptionRow("QUIET", "", 'X', 0),
};
const uint16_t TableBytes = sizeof Table;

// The row layout is fixed: two counted strings of 14 characters, the
// letter, the flags.
static_assert(offsetof(OptionSpec, Name) == 0);
static_assert(offsetof(OptionSpec, Value) == 15);
static_assert(offsetof(OptionSpec, Letter) == 30);
static_assert(offsetof(OptionSpec, Flags) == 31);

TEST(OptionRow, FillsEveryField) {
    constexpr OptionSpec row = OptionRow("ABCDEFGHIJKLMN", "OPQRSTUVWXYZ01", 'K', OptionTakesValue | OptionRequired);
    EXPECT_EQ(S(row.Name), "ABCDEFGHIJKLMN");
    EXPECT_EQ(S(row.Value), "OPQRSTUVWXYZ01");
    EXPECT_EQ(row.Letter, 'K');
    EXPECT_EQ(row.Flags, OptionTakesValue | OptionRequired);
    constexpr OptionSpec bare = OptionRow("", "", '?', 0);
    EXPECT_TRUE(bare.Name.Empty());
    EXPECT_TRUE(bare.Value.Empty());
}

struct NameCase {
    const char* name;
    const char* value;
    bool found;
    const char* rowName;  // checked when found
    const char* rowValue;
    char letter;
};

TEST(FindOptionByName, Lookups) {
    const NameCase cases[] = {
        {"H", "", true, "HELP", "", '?'},
        {"HE", "", true, "HELP", "", '?'},
        {"HEL", "", true, "HELP", "", '?'},
        {"HELP", "", true, "HELP", "", '?'},
        {"HELPS", "", false, "", "", 0},     // longer than any name
        {"HALP", "", false, "", "", 0},
        {"", "", false, "", "", 0},          // an empty name finds nothing, not even the row without name
        {"KEY", "", true, "KEYWORDS", "C", 'K'},   // the last matching row of one name wins
        {"KEYWORDS", "", true, "KEYWORDS", "C", 'K'},
        {"KEY", "L", true, "KEYWORDS", "L", 'K'},
        {"K", "U", true, "KEYWORDS", "U", 'K'},
        {"KEY", "X", false, "", "", 0},
        {"KEY", "LL", false, "", "", 0},     // values compare whole
        {"I", "X", false, "", "", 0},        // a row without a fixed value never matches one
        {"I", "", true, "INCLUDE", "", 'I'},
        {"F", "", false, "", "", 0},         // FOO and FOOBAR: ambiguous
        {"FOO", "", false, "", "", 0},       // an exact name has no precedence
        {"FOOB", "", true, "FOOBAR", "", 'B'},
        {"Q", "", true, "QUIET", "", 'X'},   // same name twice: the later row
        {"help", "", false, "", "", 0},      // the caller folds to upper case
    };
    for (const NameCase& c : cases) {
        std::string name = c.name, value = c.value;
        OptionSpec row = OptionRow("UNTOUCHED", "", '!', 0);
        bool found = FindOptionByName(Table, TableBytes, T(name), T(value), row);
        EXPECT_EQ(found, c.found) << c.name << "/" << c.value;
        if (found && c.found) {
            EXPECT_EQ(S(row.Name), c.rowName) << c.name << "/" << c.value;
            EXPECT_EQ(S(row.Value), c.rowValue) << c.name << "/" << c.value;
            EXPECT_EQ(row.Letter, c.letter) << c.name << "/" << c.value;
        }
    }
}

TEST(FindOptionByName, AmbiguityStopsEvenAfterAMatch) {
    // H finds HELP first; HIDDEN has another name, so the search gives up.
    const OptionSpec table[] = {
        OptionRow("HELP", "", '?', 0),
        OptionRow("HIDDEN", "", 'H', 0),
    };
    OptionSpec row{};
    EXPECT_FALSE(FindOptionByName(table, sizeof table, Text("H"), Text(""), row));
    EXPECT_TRUE(FindOptionByName(table, sizeof table, Text("HI"), Text(""), row));
    EXPECT_EQ(row.Letter, 'H');
}

TEST(FindOptionByName, RowsOfAnotherValueAreNoAmbiguity) {
    // KEYPAD shares the abbreviation KEY, but a row that fails the value test
    // is skipped before any ambiguity is looked for.
    const OptionSpec table[] = {
        OptionRow("KEYWORDS", "U", 'K', 0),
        OptionRow("KEYWORDS", "L", 'K', 0),
        OptionRow("KEYPAD", "", 'P', 0),
    };
    OptionSpec row{};
    EXPECT_FALSE(FindOptionByName(table, sizeof table, Text("KEY"), Text(""), row));
    ASSERT_TRUE(FindOptionByName(table, sizeof table, Text("KEY"), Text("U"), row));
    EXPECT_EQ(S(row.Value), "U");
    ASSERT_TRUE(FindOptionByName(table, sizeof table, Text("KEYP"), Text(""), row));
    EXPECT_EQ(row.Letter, 'P');
}

TEST(FindOptionByName, OnlyWholeRowsCount) {
    // A size that is not a multiple of 32 counts whole rows only.
    OptionSpec row{};
    EXPECT_TRUE(FindOptionByName(Table, 32 + 31, Text("HELP"), Text(""), row));
    EXPECT_FALSE(FindOptionByName(Table, 32 + 31, Text("KEYWORDS"), Text(""), row));
}

TEST(FindOptionByLetter, FirstRowWins) {
    OptionSpec row{};
    ASSERT_TRUE(FindOptionByLetter(Table, TableBytes, 'K', row));
    EXPECT_EQ(S(row.Value), "U");
    ASSERT_TRUE(FindOptionByLetter(Table, TableBytes, '?', row));
    EXPECT_EQ(S(row.Name), "HELP");
    ASSERT_TRUE(FindOptionByLetter(Table, TableBytes, 'E', row));  // found by letter although nameless
    EXPECT_EQ(row.Name.Length(), 0);
    EXPECT_EQ(row.Letter, 'E');
}

TEST(FindOptionByLetter, MissingLetterLeavesTheRow) {
    OptionSpec row = OptionRow("KEEP", "ME", 'Z', OptionRequired);
    EXPECT_FALSE(FindOptionByLetter(Table, TableBytes, 'Z', row));
    EXPECT_FALSE(FindOptionByLetter(Table, TableBytes, 'k', row));  // letters are not folded here
    EXPECT_EQ(S(row.Name), "KEEP");
    EXPECT_EQ(S(row.Value), "ME");
    EXPECT_EQ(row.Letter, 'Z');
    EXPECT_EQ(row.Flags, OptionRequired);
}

TEST(OptionTable, SizeZero) {
    OptionSpec row = OptionRow("KEEP", "", 'Z', 0);
    EXPECT_FALSE(FindOptionByLetter(Table, 0, '?', row));
    EXPECT_FALSE(FindOptionByName(Table, 0, Text("HELP"), Text(""), row));
    ResetOptionResults();
    EXPECT_TRUE(CheckRequiredOptions(Table, 0));
    EXPECT_TRUE(CheckRequiredOptions(nullptr, 0));
}

TEST(CheckRequiredOptions, EveryRequiredLetterMustBeCounted) {
    const OptionSpec table[] = {
        OptionRow("HELP", "", '?', 0),
        OptionRow("DELAY", "", 'D', OptionRequired | OptionTakesValue),
        OptionRow("REPEAT", "", 'R', OptionRequired | OptionTakesValue),
        OptionRow("OTHER", "", '[', OptionRequired),
        OptionRow("QUIET", "", 'Q', 0),
    };
    ResetOptionResults();
    EXPECT_FALSE(CheckRequiredOptions(table, sizeof table));
    OptionCount[LetterIndex('D')] = 1;
    OptionCount[LetterIndex('R')] = 2;
    EXPECT_FALSE(CheckRequiredOptions(table, sizeof table));
    OptionCount[LetterIndex('[')] = 1;
    EXPECT_TRUE(CheckRequiredOptions(table, sizeof table));
    OptionCount[LetterIndex('R')] = 0;
    EXPECT_FALSE(CheckRequiredOptions(table, sizeof table));
    // Rows that are not required never matter.
    OptionCount[LetterIndex('R')] = 1;
    OptionCount[LetterIndex('Q')] = 0;
    EXPECT_TRUE(CheckRequiredOptions(table, sizeof table));
    ResetOptionResults();
}

TEST(CheckRequiredOptions, LetterOutsideTheResultsIsNeverGiven) {
    // A long option with such a letter is counted under '[', not under its own.
    const OptionSpec table[] = {OptionRow("LOWER", "", 'l', OptionRequired)};
    ResetOptionResults();
    OptionCount[LetterIndex('[')] = 1;
    EXPECT_FALSE(CheckRequiredOptions(table, sizeof table));
    ResetOptionResults();
}

void ExpectEmptyResults() {
    for (unsigned i = 0; i < OptionLetterCount; ++i) {
        EXPECT_EQ(OptionCount[i], 0) << i;
        EXPECT_EQ(OptionValues[i], nullptr) << i;
    }
    EXPECT_EQ(ArgumentList, nullptr);
    EXPECT_EQ(ArgumentCount, 0);
    EXPECT_EQ(ExclusionList, nullptr);
    EXPECT_EQ(ExclusionCount, 0);
    EXPECT_EQ(FileFilter.DateFrom, 0);
    EXPECT_EQ(FileFilter.DateTo, 0xFFFF);
    EXPECT_EQ(FileFilter.TimeFrom, 0);
    EXPECT_EQ(FileFilter.TimeTo, 0xFFFF);
    EXPECT_EQ(FileFilter.SizeFrom, 0);
    EXPECT_EQ(FileFilter.SizeTo, 2147483647);
    EXPECT_EQ(FileFilter.RejectAttributes, 0);
    EXPECT_EQ(FileFilter.RequireAttributes, 0);
}

// Taken while the program starts, before any test has run: the results are
// empty and the filters let every file pass before any parse.
const FileFilterRecord FilterAtStart = FileFilter;
const bool ListsEmptyAtStart = ArgumentList == nullptr && ExclusionList == nullptr &&
                               ArgumentCount == 0 && ExclusionCount == 0;
bool LettersEmpty() {
    for (unsigned i = 0; i < OptionLetterCount; ++i)
        if (OptionCount[i] != 0 || OptionValues[i] != nullptr) return false;
    return true;
}
const bool LettersEmptyAtStart = LettersEmpty();

TEST(OptionResults, EmptyBeforeAnyParse) {
    EXPECT_TRUE(ListsEmptyAtStart);
    EXPECT_TRUE(LettersEmptyAtStart);
    EXPECT_EQ(FilterAtStart.DateFrom, 0);
    EXPECT_EQ(FilterAtStart.DateTo, 0xFFFF);
    EXPECT_EQ(FilterAtStart.TimeFrom, 0);
    EXPECT_EQ(FilterAtStart.TimeTo, 0xFFFF);
    EXPECT_EQ(FilterAtStart.SizeFrom, 0);
    EXPECT_EQ(FilterAtStart.SizeTo, 2147483647);
    EXPECT_EQ(FilterAtStart.RejectAttributes, 0);
    EXPECT_EQ(FilterAtStart.RequireAttributes, 0);
}

TEST(OptionResults, ResetEmptiesEverything) {
    static OptionValueNode value{};
    static ArgumentNode argument{};
    OptionCount[0] = 3;
    OptionCount[OptionLetterCount - 1] = 255;
    OptionValues[5] = &value;
    ArgumentList = &argument;
    ArgumentCount = 4;
    ExclusionList = &argument;
    ExclusionCount = 2;
    FileFilter = FileFilterRecord{1, 2, 3, 4, 5, 6, 7, 8};
    ResetOptionResults();
    ExpectEmptyResults();
}

TEST(OptionResults, LetterIndexCoversTheCountedLetters) {
    EXPECT_EQ(LetterIndex('?'), 0u);
    EXPECT_EQ(LetterIndex('A'), 2u);
    EXPECT_EQ(LetterIndex('Z'), 27u);
    EXPECT_EQ(LetterIndex('['), OptionLetterCount - 1);
}

}  // namespace
