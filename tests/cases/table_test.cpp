// The table reader: the command line kept as typed and split as a shell
// would, escapes only in contents, and each malformed line named by number.
#include <gtest/gtest.h>

#include "cases/table.h"
#include "support/run.h"

namespace {

// Puts the text through ReadTable by way of a real file in a scratch directory, which has to
// outlive the read. The table is emptied first, so a caller sees cases of this text alone.
bool Read(const std::string& text, std::vector<cases::Case>& table, std::string& error) {
    support::ScratchDir dir;
    support::WriteFile(dir / "t.cases", text);
    table.clear();
    return cases::ReadTable(dir / "t.cases", table, error);
}

TEST(CaseTable, ValuesOfACase) {
    std::vector<cases::Case> table;
    std::string error;
    // Backslashes are doubled for C++ only: the table itself holds x\r\n and C:\TOOLS\new, and the
    // reader decides which of these are escapes.
    ASSERT_TRUE(Read("# comment\n"
                     "case one\n"
                     "run keyspeed :C\"echo -d9\" /R 3\n"
                     "file A.TXT x\\r\\n\n"
                     "out a\\x84\\sb\n"
                     "screen C:\\TOOLS\\new\n"
                     "keys Space C-c q\n"
                     "env COMSPEC=C:\\A=B.COM\n"
                     "exit 4\n"
                     "\n"
                     "case two\n"
                     "run countdown\n"
                     "files D\\F##.PAS 11 begin\\r\\n\n",
                     table, error))
        << error;
    ASSERT_EQ(table.size(), 2u);
    const cases::Case& c = table[0];
    EXPECT_EQ(c.Line, 2);
    EXPECT_EQ(c.Tool, "keyspeed");
    EXPECT_EQ(c.CommandLine, ":C\"echo -d9\" /R 3");
    // The quotes hold the blank inside them, so :C"echo -d9" is one word, while CommandLine above
    // keeps them as typed.
    EXPECT_EQ(c.Args, (std::vector<std::string>{":Cecho -d9", "/R", "3"}));
    ASSERT_EQ(c.Files.size(), 1u);
    EXPECT_EQ(c.Files[0], (std::pair<std::string, std::string>{"A.TXT", "x\r\n"}));
    // \x84 gives one byte and \s a blank.
    EXPECT_EQ(c.Out, "a\x84 b");
    // Screen values are not unescaped: the \n in \new stays a backslash and an n.
    EXPECT_EQ(c.Screen, std::vector<std::string>{"C:\\TOOLS\\new"});
    EXPECT_EQ(c.Keys.size(), 3u);
    // The first = divides name from value, so a value may hold further ones.
    EXPECT_EQ(c.Environment, (std::vector<std::pair<std::string, std::string>>{{"COMSPEC", "C:\\A=B.COM"}}));
    EXPECT_EQ(c.Exit, 4);
    EXPECT_EQ(table[1].Tool, "countdown");
    EXPECT_EQ(cases::HostRelative("SRC\\UNITS\\A.PAS"), "SRC/UNITS/A.PAS");
    EXPECT_TRUE(table[1].Args.empty());
    // The #s become a counter from 0, padded with zeros to their width: ## with a count of 11 runs
    // from F00 to F10.
    ASSERT_EQ(table[1].Files.size(), 11u);
    EXPECT_EQ(table[1].Files[0], (std::pair<std::string, std::string>{"D\\F00.PAS", "begin\r\n"}));
    EXPECT_EQ(table[1].Files[10].first, "D\\F10.PAS");
    // With no out line the output stays unchecked; nothing carries over from the case before.
    EXPECT_FALSE(table[1].CheckOut);
}

// A fault in a line gives that line's number, but one that shows only from the case as a whole
// gives the line where the case starts, hence :1: in the last two entries. F#.PAS with 11 fails
// because one digit makes just ten names.
TEST(CaseTable, MalformedLinesAreNamed) {
    struct Bad {
        const char* text;
        const char* where;
    } bad[] = {
        {"run countdown\n", ":1: a value before the first case"},
        {"case a\nrun countdown\nout \\q\n", ":3: bad escape"},
        {"case a\nrun countdown\nout \\x4\n", ":3: bad escape"},
        {"case a\nrun countdown\nsmell nice\n", ":3: unknown keyword smell"},
        {"case a\nrun countdown\nkeys F1\n", ":3: unknown key F1"},
        {"case a\nrun countdown\ncountry 44\n", ":3: only countries 1 and 49"},
        {"case a\nrun countdown\nenv COMSPEC\n", ":3: env needs NAME=VALUE"},
        {"case a\nrun countdown\nenv =x\n", ":3: env needs NAME=VALUE"},
        {"case a\nrun countdown\ncase b\n", ":3: case without run"},
        {"case a\nrun prettify\nfiles F.PAS 3 x\n", ":3: files needs a NAME with #s and a count"},
        {"case a\nrun prettify\nfiles F#.PAS 11 x\n", ":3: files: the count needs more #s"},
        {"case a\nrun countdown\nhidden A.PAS\n", ":1: a hidden file needs a host-skip"},
        {"case a\nrun prettify\nfile A.PAS x\nunchanged B.PAS\n", ":1: unchanged B.PAS is no file of the case"},
    };
    for (const Bad& b : bad) {
        std::vector<cases::Case> table;
        std::string error;
        EXPECT_FALSE(Read(b.text, table, error)) << b.text;
        EXPECT_NE(error.find(b.where), std::string::npos) << error;
    }
}

}  // namespace

// The host runner's translation: DOS text with marked names becomes the
// host's text, and out-data stays as it stands.
TEST(CaseTable, ExpectedTextInTheHostsForm) {
    std::vector<cases::Case> table;
    std::string error;
    ASSERT_TRUE(Read("case one\n"
                     "run prettify -C SRC\n"
                     "out {{SRC\\\\A.PAS}}\\r\\n{{C:\\\\TMP\\\\\\x94.PAS}}\\r\\nn\\x84chsten\\r\\n\n"
                     "screen prettify: File not found: {{SUB\\X.PAS}}\n"
                     "screen \n"
                     "screen prettify: Error 3 (error string not found in database file)\n"
                     "screen \n"
                     "case two\n"
                     "run prettify\n"
                     "out-data BEGIN\\r\\n{{x}}\\x84\n",
                     table, error))
        << error;
    ASSERT_EQ(table.size(), 2u);
    // The literal is split before chsten because C++ would read the c as a further hex digit of
    // \x84.
    EXPECT_EQ(table[0].Out, "SRC\\A.PAS\r\nC:\\TMP\\\x94.PAS\r\nn\x84" "chsten\r\n");
    // Bytes 94 and 84 of code page 437 are ö and ä, two bytes each in UTF-8.
    EXPECT_EQ(cases::HostOut(table[0].OutMarked), "SRC/A.PAS\n/TMP/\xC3\xB6.PAS\nn\xC3\xA4" "chsten\n");
    EXPECT_EQ(table[0].Screen[0], "prettify: File not found: SUB\\X.PAS");
    // A one-line message's empty line is the screen's; a fallback line has none.
    EXPECT_EQ(cases::HostMessages(table[0].ScreenMarked, "prettify"),
              "prettify: File not found: SUB/X.PAS\n"
              "prettify: Error 3 (error string not found in database file)\n\n");
    // Code page 437 shows byte FE as ■, so the three marked bytes E6 97 A5 join into one UTF-8
    // character.
    EXPECT_EQ(cases::HostScreenRow("at {{C:\\X\\■E6■97■A5}}."), "at /X/日.");
    EXPECT_TRUE(table[1].OutIsData);
    // Escapes are still decoded in out-data, but the braces belong to the data and stay.
    EXPECT_EQ(table[1].Out, "BEGIN\r\n{{x}}\x84");
}
