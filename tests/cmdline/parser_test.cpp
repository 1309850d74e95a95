// The option parser over command tails of the tests' own: every error code,
// switch groups, long options with abbreviations and fixed values, values and
// plain arguments, the filters, response files, and which error wins.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "cmdline/tokenizer.h"
#include "frame/frame.h"
#include "pc/heap.h"
#include "support/run.h"
#include "support/text.h"

using support::S;

namespace {

const OptionSpec Table[] = {
    OptionRow("HELP", "", '?', 0),
    OptionRow("ALPHA", "", 'A', 0),
    OptionRow("BRAVO", "", 'B', OptionRepeatable),
    OptionRow("INCLUDE", "", 'I', OptionTakesValue | OptionRepeatable),
    OptionRow("NAME", "", 'N', OptionTakesValue),
    OptionRow("KEYWORDS", "U", 'K', 0),
    OptionRow("KEYWORDS", "L", 'K', 0),
    OptionRow("KEYWORDS", "C", 'K', 0),
    OptionRow("ROUTINES", "U", 'R', OptionTakesValue),
    OptionRow("ROUTINES", "L", 'R', OptionTakesValue),
    OptionRow("ROUTINES", "C", 'R', OptionTakesValue),
    OptionRow("QUIET", "", 'Q', 0),
    OptionRow("FOO", "", 'F', 0),
    OptionRow("FOOBAR", "", 'G', 0),
    OptionRow("EXTRA", "", '1', 0),
    OptionRow("LEVEL", "", '@', OptionTakesValue),
};

// No help row, no '@' row, and one option that must be given.
const OptionSpec Strict[] = {
    OptionRow("MUST", "", 'M', OptionRequired),
    OptionRow("ZULU", "", 'Z', 0),
};


// What the parse left in the results, in one line: each letter given with its
// count and values, the arguments, the exclusion patterns and every filter
// field that is not at its default.
std::string Results() {
    std::string out;
    auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
    for (unsigned i = 0; i < OptionLetterCount; ++i) {
        if (OptionCount[i] == 0) continue;
        std::string part = std::string(1, static_cast<char>(FirstOptionLetter + i)) + std::to_string(OptionCount[i]);
        std::string values;
        bool any = false;
        for (OptionValueNode* n = OptionValues[i]; n; n = n->Next) {
            values += (values.empty() && !any ? "" : ",") + S(n->Text);
            any = any || !n->Text.Empty();
        }
        if (any) part += "=" + values;
        add(part);
    }
    if (ArgumentCount != 0) {
        std::string args;
        for (ArgumentNode* n = ArgumentList; n; n = n->Next) args += (args.empty() ? "" : ",") + ("<" + S(n->Text) + ">");
        add("args " + args);
    }
    if (ExclusionCount != 0) {
        std::string patterns;
        for (ArgumentNode* n = ExclusionList; n; n = n->Next) patterns += (patterns.empty() ? "" : ",") + S(n->Text);
        add("x " + patterns);
    }
    char buffer[64];
    if (FileFilter.DateFrom != 0 || FileFilter.DateTo != 0xFFFF) {
        snprintf(buffer, sizeof buffer, "D%04X-%04X", FileFilter.DateFrom, FileFilter.DateTo);
        add(buffer);
    }
    if (FileFilter.TimeFrom != 0 || FileFilter.TimeTo != 0xFFFF) {
        snprintf(buffer, sizeof buffer, "T%04X-%04X", FileFilter.TimeFrom, FileFilter.TimeTo);
        add(buffer);
    }
    if (FileFilter.SizeFrom != 0 || FileFilter.SizeTo != 0x7FFFFFFF) {
        snprintf(buffer, sizeof buffer, "S%d-%d", static_cast<int>(FileFilter.SizeFrom), static_cast<int>(FileFilter.SizeTo));
        add(buffer);
    }
    if (FileFilter.RequireAttributes != 0) {
        snprintf(buffer, sizeof buffer, "A%02X", FileFilter.RequireAttributes);
        add(buffer);
    }
    if (FileFilter.RejectAttributes != 0) {
        snprintf(buffer, sizeof buffer, "R%02X", FileFilter.RejectAttributes);
        add(buffer);
    }
    return out;
}

// The nodes of the results go back to the heap after each case, so that the
// many parses of one test run fit the arena.
void ReleaseResults() {
    for (unsigned i = 0; i < OptionLetterCount; ++i) {
        for (OptionValueNode* n = OptionValues[i]; n;) {
            OptionValueNode* next = n->Next;
            heap::Release(n, sizeof *n);
            n = next;
        }
    }
    for (ArgumentNode* list : {ArgumentList, ExclusionList}) {
        for (ArgumentNode* n = list; n;) {
            ArgumentNode* next = n->Next;
            heap::Release(n, sizeof *n);
            n = next;
        }
    }
    ResetOptionResults();
}

class ParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dates day first with '.', times with ':' on a 24-hour clock.
        CountryInfo[0] = 1;
        CountryInfo[1] = 0;
        CountryInfo[0x0B] = '.';
        CountryInfo[0x0D] = ':';
        CountryInfo[0x11] = 1;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        home_ = here;
        ASSERT_EQ(chdir(scratch_.Path().c_str()), 0);
    }
    void TearDown() override {
        ReleaseResults();
        ASSERT_EQ(chdir(home_.c_str()), 0);
    }

    int Parse(const std::string& tail, const OptionSpec* table = Table, uint16_t bytes = sizeof Table) {
        ReleaseResults();
        EXPECT_LE(tail.size(), 255u);
        tail_[0] = static_cast<uint8_t>(tail.size());
        for (size_t i = 0; i < tail.size(); ++i) tail_[i + 1] = static_cast<uint8_t>(tail[i]);
        return ParseOptionsInTail(tail_, table, bytes);
    }

    void Write(const std::string& name, const std::string& content) { support::WriteFile(scratch_ / name, content); }
    bool Exists(const std::string& name) { return support::FileExists(scratch_ / name); }

    support::ScratchDir scratch_;
    std::string home_;
    uint8_t tail_[256] = {};
};

struct ParseCase {
    const char* tail;
    int code;
    const char* results;  // null: not looked at (a failed value parser leaves its field undefined)
};

TEST_F(ParserTest, SwitchGroupsAndLongOptions) {
    const ParseCase cases[] = {
        {"", 0, ""},
        {"   ", 0, ""},
        {"-a", 0, "A1"},
        {"-ab /B", 0, "A1 B2"},
        {"-A -b -B -b", 0, "A1 B3"},
        {"--ALPHA --bravo //BR", 0, "A1 B2"},
        {"--H", 0, "?1"},
        {"-?", 0, "?1"},
        // Values: glued, separate, after '=', and only for the option read last.
        {"-IK", 0, "I1=K"},
        {"-Ifile.pas", 0, "I1=file.pas"},
        {"-I file -I other", 0, "I2=file,other"},
        {"-aI x", 0, "A1 I1=x"},
        {"-I -a x", 0, "A1 I1 args <x>"},
        {"-I --QUIET x", 0, "I1 Q1 args <x>"},
        {"--INCLUDE=Foo --inc bar", 0, "I2=Foo,bar"},
        {"--include=u", 0, "I1=u"},
        {"--NAME= x", 0, "N1=x"},
        {"-I", 0, "I1"},
        // Fixed values select a row; the value itself is not stored.
        {"--KEYWORDS U", 0, "K1"},
        {"--keywords=l", 0, "K1"},
        {"--KEY c", 0, "K1"},
        // The value is the next token whatever its kind: none of these opens
        // a file, reads a filter or counts a switch.
        {"--KEYWORDS @u", 0, "K1"},
        {"--KEYWORDS :L", 0, "K1"},
        {"--KEYWORDS 'c'", 0, "K1"},
        {"--KEYWORDS -U", 4, ""},
        // A value that may be left out is taken only when the next token is
        // one of its fixed values; any other stays an argument.
        {"-R src", 0, "R1 args <src>"},
        {"-R u src", 0, "R1=u args <src>"},
        {"-R 'C' src", 0, "R1=C args <src>"},
        {"-R ul", 0, "R1 args <ul>"},
        {"-R - x", 0, "R1 args <>,<x>"},
        {"-R", 0, "R1"},
        {"--ROUTINES src", 0, "R1 args <src>"},
        {"--rout l", 0, "R1=l"},
        // Glued or after '=', the value is what was written.
        {"-Rsrc", 0, "R1=src"},
        {"--ROUTINES=src", 0, "R1=src"},
        // A row whose letter is no option letter is counted under '['.
        {"--EXTRA --EXTRA", 0, "[2"},
        // A group that begins with another character is the switch '@'.
        {"-5", 0, "@1=5"},
        {"-a5x", 0, "@1=5x A1"},
        {"-", 0, "args <>"},
        {"/ a", 0, "args <>,<a>"},
        {"\"-\" '-a'", 0, "args <->,<-a>"},
        {"a \"b c\" d", 0, "args <a>,<b c>,<d>"},
        // Errors of long options.
        {"--BOGUS", 2, ""},
        {"--FO", 2, ""},
        {"--FOO", 2, ""},
        {"--FOOB", 0, "G1"},
        {"--=", 2, ""},
        {"--KEYWORDS", 3, ""},
        {"--KEYWORDS X", 4, ""},
        {"--QUIET --Q", 5, "Q2"},
        {"--NAME a --NAME b", 5, "N2=a,b"},
        {"--QUIET=", 6, "Q1"},
        {"--QUIET= x", 6, "Q1 args <x>"},
        // Switch letters the table lacks, or that occur again.
        {"-Z", 'Z', "Z1"},
        {"-QQ", 'Q', "Q2"},
        {"-Q -q", 'Q', "Q2"},
        {"-N a -N b", 'N', "N2=a,b"},
        // Unterminated quotes; the required-option test is then skipped.
        {"\"abc", 7, ""},
        {"a 'b c", 7, "args <a>"},
        // The last error wins.
        {"-Z --BOGUS", 2, "Z1"},
        {"--BOGUS -Z", 'Z', "Z1"},
        {"-Z \"abc", 7, "Z1"},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(Parse(c.tail), c.code) << "tail: " << c.tail;
        if (c.results) EXPECT_EQ(Results(), c.results) << "tail: " << c.tail;
    }
}

TEST_F(ParserTest, TableWithoutHelpOrCatchAll) {
    const ParseCase cases[] = {
        {"-M", 0, "M1"},
        {"", 15, ""},
        {"-Z", 15, "Z1"},
        {"\"open", 7, ""},
        {"-? -M", '?', "?1 M1"},
        {"-M -5", '@', "@1=5 M1"},
        {"-M -\x80", '@', "@1=\x80 M1"},
        {"-M --MUST", 5, "M2"},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(Parse(c.tail, Strict, sizeof Strict), c.code) << "tail: " << c.tail;
        if (c.results) EXPECT_EQ(Results(), c.results) << "tail: " << c.tail;
    }
    // A table of no rows at all.
    EXPECT_EQ(Parse("x", Strict, 0), 0);
    EXPECT_EQ(Parse("-x", Strict, 0), 'X');
    EXPECT_EQ(Parse("--x", Strict, 0), 2);
}

TEST_F(ParserTest, Filters) {
    const ParseCase cases[] = {
        {":D1.1.90-31.12.99", 0, "D1421-279F"},
        {":D1.1.90", 0, "D1421-1421"},
        {":D-31.12.99", 0, "D0000-279F"},
        {":D1.1.90-", 0, "D1421-FFFF"},
        {":d 1.1.90", 0, "D1421-1421"},
        {":D1.1.90 :D2.2.91", 0, "D1642-1642"},
        {":T8:00-17:30", 0, "T4000-8BC0"},
        {":T-12:00", 0, "T0000-6000"},
        {":S10K-1M", 0, "S10240-1048576"},
        {":S100", 0, "S100-100"},
        {":S-2K", 0, "S0-2048"},
        {":S1k-", 0, "S1024-2147483647"},
        {":Ahs", 0, "A06"},
        {":Ah :As", 0, "A06"},
        {":Rr", 0, "R01"},
        {":X*.BAK :x*.tmp", 0, "x *.BAK,*.tmp"},
        {":X \"a b\"", 0, "x a b"},
        // A letter alone takes the next token whatever its kind.
        {":D -31.12.99", 0, "D0000-279F"},
        {":X @keep", 0, "x keep"},
        {":S :5", 0, "S5-5"},
        // Errors.
        {":Qx", 12, ""},
        // An unknown letter takes no value: what follows stays itself, and
        // :Q alone is no missing value either.
        {":Q x", 12, "args <x>"},
        {":Q", 12, ""},
        {":q -a", 12, "A1"},
        {":D", 13, ""},
        {"a :S", 13, "args <a>"},
        {":S10X", 14, "S10-10"},
        {":S10-5X", 14, "S10-5"},
        {":D1.1.90-x", 14, "D1421-FFFF"},
        {":D-", 14, nullptr},
        {":Dx", 14, nullptr},
        {":T25:00", 14, nullptr},
        {":Ahx", 14, "A02"},
        {":S\"1 2\"", 14, "S1-1"},
        // A filter error, then an option error: the last one wins.
        {":Qx --BOGUS", 2, ""},
        {"--BOGUS :Qx", 12, ""},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(Parse(c.tail), c.code) << "tail: " << c.tail;
        if (c.results) EXPECT_EQ(Results(), c.results) << "tail: " << c.tail;
    }
}

TEST_F(ParserTest, LongValuesAndArgumentsAreCut) {
    std::string pattern(100, 'p');
    EXPECT_EQ(Parse(":X" + pattern), 0);
    ASSERT_EQ(ExclusionCount, 1u);
    // A DOS pattern keeps 78 characters; a host name is never cut short.
    EXPECT_EQ(S(ExclusionList->Text), pattern.substr(0, PathCapacity(78)));
    std::string argument(200, 'a');
    EXPECT_EQ(Parse(argument), 0);
    EXPECT_EQ(S(ArgumentList->Text), argument.substr(0, PathCapacity(79)));
    // Filter values keep 127 characters.
    EXPECT_EQ(Parse(":X" + std::string(200, 'q')), 0);
    EXPECT_EQ(ExclusionList->Text.Length(), PathCapacity(78) < 127 ? PathCapacity(78) : 127);
    // What lies beyond them is never parsed, so it cannot be left over.
    std::string size = std::string(126, '0') + "5";
    EXPECT_EQ(Parse(":S" + size + "X"), 0);
    EXPECT_EQ(Results(), "S5-5");
    EXPECT_EQ(Parse(":S " + size + "X"), 0);
    EXPECT_EQ(Results(), "S5-5");
    EXPECT_EQ(Parse(":S" + size.substr(1) + "X"), 14);
}

// "--" ends the options: whatever follows is a plain argument, also what
// begins as an option, a filter, a capture or a response file would; "-"
// alone still stands for the empty argument.
TEST_F(ParserTest, DoubleDashEndsTheOptions) {
    Write("r", "-a\r\n");
    const ParseCase cases[] = {
        {"-a -- -b", 0, "A1 args <-b>"},
        {"-- -a --alpha /b", 0, "args <-a>,<--alpha>,</b>"},
        {"-- :Ctouch\" \"x :D1.1.90 @r", 0, "args <:Ctouch x>,<:D1.1.90>,<@r>"},
        {"a -- - --", 0, "args <a>,<>,<-->"},
        {"-I -- x", 0, "I1 args <x>"},
        {"-- :", 0, "args <:>"},
        // Only the exact word: a longer one stays an option.
        {"--- x", 2, ""},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(Parse(c.tail), c.code) << "tail: " << c.tail;
        if (c.code == 0) EXPECT_EQ(Results(), c.results) << "tail: " << c.tail;
    }
    // A new parse starts with the options open again.
    EXPECT_EQ(Parse("-- x"), 0);
    EXPECT_EQ(Parse("-a"), 0);
    EXPECT_EQ(Results(), "A1");
    EXPECT_TRUE(Exists("r"));
}

TEST_F(ParserTest, ResponseFiles) {
    Write("r", "-a\r\nfoo\r\n: a comment\r\n-I\r\nvalue\r\n");
    EXPECT_EQ(Parse("@r -b"), 0);
    EXPECT_EQ(Results(), "A1 B1 I1=value args <foo>");
    EXPECT_FALSE(ResponseOpen);
    EXPECT_TRUE(Exists("r"));

    EXPECT_EQ(Parse("@missing a"), 9);
    EXPECT_EQ(Results(), "args <a>");

    // A response file named inside another is refused; neither is deleted.
    Write("outer", "-a\r\n@inner\r\nb\r\n");
    Write("inner", "-Z\r\n");
    EXPECT_EQ(Parse("@outer"), 8);
    EXPECT_EQ(Results(), "A1 args <b>");
    EXPECT_TRUE(Exists("outer"));
    EXPECT_TRUE(Exists("inner"));

    // Two in a row are fine.
    EXPECT_EQ(Parse("@inner @inner"), 'Z');
    EXPECT_EQ(Results(), "Z2");
}

TEST_F(ParserTest, TheLastTokenOfAResponseFileNamesNoOtherFile) {
    // The file is finished before its last token is handed on, so a file
    // naming itself there would be opened again and again.
    Write("loop", "@loop");
    EXPECT_EQ(Parse("@loop"), 8);
    EXPECT_FALSE(ResponseOpen);
    EXPECT_TRUE(Exists("loop"));
    Write("outer", "-a\r\n@inner");
    Write("inner", "-Z\r\n");
    for (const char* tail : {"@outer", "@outer b"}) {
        EXPECT_EQ(Parse(tail), 8) << tail;
        EXPECT_EQ(Results().substr(0, 2), "A1") << tail;
    }
    // Line ends and blanks after the last token change nothing.
    Write("outer", "-a\r\n@inner\r\n\r\n  ");
    EXPECT_EQ(Parse("@outer"), 8);
    EXPECT_EQ(Results(), "A1");
    // A response file named after the file's end, on the command line, is read.
    Write("outer", "-a\r\n");
    EXPECT_EQ(Parse("@outer @inner"), 'Z');
    EXPECT_EQ(Results(), "A1 Z1");
}

TEST_F(ParserTest, ResponseFileLeftOpenByAnUnterminatedQuoteIsClosed) {
    Write("r", "-a \"abc\r\ndef\r\n");
    EXPECT_EQ(Parse("@r"), 7);
    EXPECT_FALSE(ResponseOpen);
    EXPECT_TRUE(Exists("r"));
    // The file is closed for real: it can be parsed again at once.
    EXPECT_EQ(Parse("@r"), 7);
    Write("ok", "-b\r\n");
    EXPECT_EQ(Parse("@ok"), 0);
    EXPECT_EQ(Results(), "B1");
}

TEST_F(ParserTest, ReadErrorInAResponseFile) {
    // The process's own memory opens for reading, but reading its first page
    // fails.
    EXPECT_EQ(Parse("-a @C:\\proc\\self\\mem b"), 10);
    EXPECT_FALSE(ResponseOpen);
    EXPECT_EQ(Results(), "A1 args <b>");
    // Also when the failed read ends the whole command line.
    EXPECT_EQ(Parse("-a @C:\\proc\\self\\mem"), 10);
    EXPECT_FALSE(ResponseOpen);
    EXPECT_EQ(Results(), "A1");
}

}  // namespace
