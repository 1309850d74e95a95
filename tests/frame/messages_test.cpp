// The message database read in-process: which line is message n of a
// section, continuation lines, the prefix and argument, escapes, the fallback
// lines, raw texts, and the file name chosen by country along a list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "support/run.h"
#include "support/text.h"

using support::DosPath;
using support::S;
using support::T;
using support::DosLines;

namespace {

const std::string E = "\xF5";  // the escape byte

class MessagesTest : public ::testing::Test {
protected:
    support::ScratchDir scratch;
    std::string database = scratch / "tools.ini";
    std::string output = scratch / "messages.out";

    void SetUp() override {
        SetProgramName("prettify");
        CopyString(ProgramFileName, "prettify");
        Interactive = false;
        CopyString(DatabasePath, T(DosPath(database)));
        support::WriteFile(database, DosLines({
            "prettify 1: Usage ...",
            "(contd) 1: more",
            "setup 1: other",
            "prettify 2: Cannot open $.",
        }));
    }

    void UseDatabase(const std::string& text) { support::WriteFile(database, text); }

    // What ShowMessage (or ShowCommonMessage) writes to MessageFile.
    std::string Show(uint16_t number, const std::string& argument = "", bool common = false) {
        AssignText(MessageFile, T(DosPath(output)));
        RewriteText(MessageFile);
        if (common)
            ShowCommonMessage(number, T(argument));
        else
            ShowMessage(number, T(argument));
        CloseText(MessageFile);
        EXPECT_EQ(TakeTextError(MessageFile), 0);
        return support::ReadFile(output);
    }

    std::string ShowName(uint16_t number, const std::string& name) {
        AssignText(MessageFile, T(DosPath(output)));
        RewriteText(MessageFile);
        ShowNameMessage(number, T(name));
        CloseText(MessageFile);
        EXPECT_EQ(TakeTextError(MessageFile), 0);
        return support::ReadFile(output);
    }

    std::string Raw(uint16_t number) {
        LineString text;
        MessageText(number, text);
        return S(text);
    }
};

TEST_F(MessagesTest, TheFourLineDatabase) {
    EXPECT_EQ(Show(1), " Usage ...\r\n more\r\n");
    EXPECT_EQ(Show(2, "x.pas"), "prettify:  Cannot open x.pas.\r\n");
    EXPECT_EQ(Raw(1), "");
    EXPECT_EQ(Raw(2), " Cannot open $.");
    EXPECT_EQ(Show(3), "prettify: Error 3 (error string not found in database file)\r\n");
    EXPECT_EQ(Show(0), "prettify: Error 0 (error string not found in database file)\r\n");
    EXPECT_EQ(Raw(3), "");
    SetProgramName("setup");
    EXPECT_EQ(Show(1), "setup:  other\r\n");
    EXPECT_EQ(Show(2), "setup: Error 2 (error string not found in database file)\r\n");
}

TEST_F(MessagesTest, WhichLinesBelongToTheSection) {
    UseDatabase(DosLines({
        "; a comment, and a blank line",
        "",
        "Prettify 1: upper-case section word",
        "prettify\t1: a tab does not end the word",
        "prettify: no blank after the word",
        "prettify",
        "prettify:no-blank-at-all",
        "prettifyx 1: longer word",
        "setup 1: other section",
        "(contd) 1: continues setup's line",
        "prettify 9: first",
        "(contd)x: not a continuation",
        "prettify line without a colon",
        "prettify 7: third: with a second colon",
        "   prettify 8: leading blanks",
        "prettify 4: fourth",
        "(contd) 4: second",
        "(contd) without a colon",
        "(contd): the word must end in a blank",
    }));
    EXPECT_EQ(Raw(1), " first");
    EXPECT_EQ(Raw(2), "prettify line without a colon");
    EXPECT_EQ(Raw(3), " third: with a second colon");
    EXPECT_EQ(Raw(4), "");  // has continuation lines
    EXPECT_EQ(Raw(5), "");
    EXPECT_EQ(Show(4), " fourth\r\n second\r\n(contd) without a colon\r\n");
    // A continuation that follows another section's line goes with it.
    EXPECT_EQ(Show(1), "prettify:  first\r\n");
}

TEST_F(MessagesTest, LineEndsAndFileEnd) {
    // An LF alone stays in the line; 1Ah ends the file; the last line needs no
    // line end; a line of more than 255 characters keeps its first 255.
    std::string longText(300, 'y');
    UseDatabase("prettify 1: a\nb\r\nprettify 2:" + longText + "\r\nprettify 3: last\x1Aprettify 4: gone\r\n");
    EXPECT_EQ(Raw(1), " a\nb");
    EXPECT_EQ(Raw(2), std::string(255 - 11, 'y'));
    EXPECT_EQ(Raw(3), " last");
    EXPECT_EQ(Raw(4), "");
    UseDatabase("prettify 1: no line end");
    EXPECT_EQ(Show(1), "prettify:  no line end\r\n");
    UseDatabase("prettify 1: LF after CR\r\n(contd) 1: belongs to the line end\r\n");
    EXPECT_EQ(Show(1), " LF after CR\r\n belongs to the line end\r\n");
}

TEST_F(MessagesTest, Escapes) {
    struct Case {
        std::string programFile, text, argument, printed;
    } cases[] = {
        {"prettify", "a" + E + "nb", "", "aprettifyb"},
        {"prettify", E + "e|", "", "        |"},
        {"ks", E + "e|", "", "  |"},
        {"prettify", "x" + E + "x", "", "xx"},
        {"prettify", "end" + E, "", "end" + E},
        {"prettify", E + E + "n", "", "prettify"},
        {"prettify", E + E + E + "n", "", "prettify"},
        {"prettify", E + E, "", E},
        {"prettify", "<$>", E + "n", "<prettify>"},   // escapes in the argument count too
        {"prettify", "$ and $", "a", "a and $"},        // only the first "$"
        {"prettify", "", "", ""},
        // The name is put in once, even when it holds the escape itself.
        {"a" + E + "n", E + "n!", "", "a" + E + "n!"},
    };
    for (const auto& c : cases) {
        UseDatabase(DosLines({"prettify 1:" + c.text}));
        CopyString(ProgramFileName, T(c.programFile));
        EXPECT_EQ(Show(1, c.argument), "prettify: " + c.printed + "\r\n") << c.text;
        EXPECT_EQ(Raw(1), c.text);  // raw texts keep their escapes
    }
    // Continuation lines expand escapes as well.
    CopyString(ProgramFileName, "prettify");
    UseDatabase(DosLines({"prettify 1: " + E + "n -x", "(contd) 1: " + E + "e -y"}));
    EXPECT_EQ(Show(1), " prettify -x\r\n " + std::string(8, ' ') + " -y\r\n");
}

TEST_F(MessagesTest, ArgumentAfterTheColonAndCutAt255) {
    // The argument goes into the text after the colon, so a "$" before it
    // stays and a colon in the argument does not move the text.
    UseDatabase(DosLines({"prettify 1 $: at $", "prettify 2: [$]"}));
    EXPECT_EQ(Show(1, "a:b"), "prettify:  at a:b\r\n");
    std::string longArgument(300, 'z');
    std::string shown = Show(2, longArgument.substr(0, 255));
    EXPECT_EQ(shown, "prettify:  [" + std::string(253, 'z') + "\r\n");
    // The line itself is 255 characters; the expanded text is cut there too.
    UseDatabase(DosLines({"prettify 1:" + E + "n" + std::string(239, '.') + E + "e|"}));
    EXPECT_EQ(Show(1), "prettify: prettify" + std::string(239, '.') + std::string(8, ' ') + "\r\n");
}

TEST_F(MessagesTest, FallbackLines) {
    DatabasePath.Clear();
    EXPECT_EQ(Show(2, "x"), "prettify: Error 2 (error string database file not found)\r\n");
    EXPECT_EQ(Raw(2), "");
    CopyString(DatabasePath, T(DosPath(scratch / "missing.ini")));
    EXPECT_EQ(Show(65535), "prettify: Error 65535 (error string database file not found)\r\n");
    EXPECT_EQ(Raw(2), "");
}

TEST_F(MessagesTest, CommonSection) {
    UseDatabase(DosLines({"(all) 1: one", "prettify 1: own", "(all) 2: Cannot open $", "(all) 3: three",
                       "(contd) 3: more"}));
    EXPECT_EQ(Show(2, "f.txt", true), "prettify:  Cannot open f.txt\r\n");
    EXPECT_EQ(S(MessageSection), "prettify");
    EXPECT_EQ(Show(3, "", true), " three\r\n more\r\n");
    EXPECT_EQ(Show(4, "", true), "prettify: Error 4 (error string not found in database file)\r\n");
    LineString text;
    CommonMessageText(1, text);
    EXPECT_EQ(S(text), " one");
    EXPECT_EQ(S(MessageSection), "prettify");
    EXPECT_EQ(Raw(1), " own");
}

TEST_F(MessagesTest, SetProgramName) {
    SetProgramName("PRETTIFY");
    EXPECT_EQ(S(MessageSection), "prettify");
    EXPECT_EQ(S(ProgramName), "prettify");
    SetProgramName(T(std::string(100, 'A')));
    EXPECT_EQ(S(ProgramName), std::string(79, 'a'));
}

// A file name is marked off where it stands in the text, so that the host
// can write it as it names the file; a plain argument is not, and neither
// is the argument of the next message.
TEST_F(MessagesTest, ANameArgumentIsMarked) {
    EXPECT_EQ(ShowName(2, "src\\x.pas"), "prettify:  Cannot open \x0Esrc\\x.pas\x0F.\r\n");
    EXPECT_EQ(Show(2, "src\\x.pas"), "prettify:  Cannot open src\\x.pas.\r\n");
    // Cut with the line, the name loses its close: the line's end ends it.
    std::string shown = ShowName(2, std::string(250, 'n'));
    EXPECT_EQ(shown.substr(shown.size() - 5), "nnn\r\n");
}

TEST(DisplayName, StandardInputWhenEmpty) {
    EXPECT_EQ(S(DisplayName("")), "<stdin>");
    EXPECT_EQ(S(DisplayName("a.pas")), "a.pas");
}

TEST(LocateMessageDatabaseIn, NameByCountryAlongTheList) {
    support::ScratchDir scratch;
    std::filesystem::create_directories(scratch / "a");
    std::filesystem::create_directories(scratch / "b");
    for (const char* name : {"tools.ini", "tools.049", "tools.358", "tools.007", "tools.001", "tools.123"})
        support::WriteFile(scratch / ("b/" + std::string(name)), "");
    std::string list = DosPath(scratch / "a") + ";;" + DosPath(scratch / "b");
    std::string b = DosPath(scratch / "b") + "\\";
    struct Case {
        uint16_t country;
        std::string path;
    } cases[] = {
        {0, b + "tools.ini"}, {49, b + "tools.049"}, {358, b + "tools.358"},
        {7, b + "tools.007"}, {1, b + "tools.001"},  {12345, b + "tools.123"},
        {44, b + "tools.ini"},  // no database of its own
    };
    uint16_t saved = CountryCode;
    // The host picks the database by the user's language, unless COUNTRY
    // names a country: then the country picks it, as DOS's does.
    setenv("COUNTRY", "1", 1);
    for (const auto& c : cases) {
        CountryCode = c.country;
        LocateMessageDatabaseIn(T(list));
        EXPECT_EQ(S(DatabasePath), c.path) << c.country;
    }
    // Found nowhere: the bare name of the country's own file.
    CountryCode = 44;
    LocateMessageDatabaseIn(T(DosPath(scratch / "a")));
    EXPECT_EQ(S(DatabasePath), "tools.044");
    CountryCode = 0;
    LocateMessageDatabaseIn("");
    EXPECT_EQ(S(DatabasePath), "tools.ini");
    CountryCode = saved;
    unsetenv("COUNTRY");
}

}  // namespace
