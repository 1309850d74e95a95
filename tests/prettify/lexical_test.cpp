// prettify reads a source's words, numbers, directives and strings as
// Pascal's compilers do: each rule of the lexer against a small word list,
// and the UTF-8 fixture against the full one, which must stay UTF-8 in every
// style.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

struct LexCase {
    const char* name;
    std::string in;
    std::string out;
};

class LexicalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch_ / "bin");
        fs::copy_file(support::ToolPath("prettify"), tool_);
        std::string list;
        for (const char* word : {"begin", "END", "downto", "else", "if", "then", "ifdef", "dec", "\x84rger", "###",
                                 "WriteLn", "Gr\x99\xE1" "e", "Int64", "Font8x8", "On", "Prettify"})
            list += std::string(word) + "\r\n";
        support::WriteFile(scratch_ / "bin/prettify.ini", list);
    }

    std::string Filter(const std::string& input, const std::vector<std::string>& args = {}) {
        support::RunOptions options;
        options.Cwd = scratch_.Path();
        options.Env = {"PATH=/usr/bin:/bin"};
        options.Stdin = input;
        support::RunResult result = support::Run(tool_, args, options);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        return result.Out;
    }

    void Expect(const std::vector<LexCase>& cases, const std::vector<std::string>& args = {}) {
        for (const LexCase& c : cases) EXPECT_EQ(Filter(c.in, args), c.out) << c.name;
    }

    // The same for a named input, read in whole blocks (32 KB on the host).
    void ExpectFromFile(const std::vector<LexCase>& cases) {
        for (const LexCase& c : cases) {
            support::WriteFile(scratch_ / "in.pas", c.in);
            EXPECT_EQ(Filter("", {"in.pas"}), c.out) << c.name;
        }
    }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
};

TEST_F(LexicalTest, WordsAreIdentifiers) {
    Expect({
        {"digits continue a word", "Label1 unit1 TForm1And2 dsDwarf2Set x1begin", "Label1 unit1 TForm1And2 dsDwarf2Set x1begin"},
        {"a listed word with digits matches whole", "int64 INT64 Int64x font8x8", "Int64 Int64 Int64x Font8x8"},
        {"underscores join", "begin_ _end", "begin_ _end"},
        {"bytes from 80h up are letters", "m\xA0" "s \xA1" "s begin\xE9 \xC3\xA9" "end end", "m\xA0" "s \xA1" "s begin\xE9 \xC3\xA9" "end END"},
        {"a word at the very end", "x end", "x END"},
    });
}

// A byte from 80h up is only itself, but for the umlaut pairs; where a
// listed word matches through a pair, its own byte is written.
TEST_F(LexicalTest, UmlautPairs) {
    Expect({
        {"lower and upper umlauts match both ways", "\x8ERGER \x84rger gr\x94\xE1" "e GR\x99\xE1" "E",
         "\x84RGER \x84RGER Gr\x99\xE1" "e Gr\x99\xE1" "e"},
        {"no other byte folds", "\x83rger gr\x94\x9A" "e \xC3\x84rger", "\x83rger gr\x94\x9A" "e \xC3\x84rger"},
        {"sharp s is its own capital", "GR\x99SSE gr\x99\xE1" "E", "GR\x99SSE Gr\x99\xE1" "e"},
    });
}

TEST_F(LexicalTest, NumbersPassAndWhatFollowsIsReadAfresh) {
    Expect({
        {"decimal, fraction, exponent", "4.21e-11 1e5 1E+5 3.5 1..2 1.e", "4.21e-11 1e5 1E+5 3.5 1..2 1.e"},
        {"a letter after a number begins a word", "1downto 2else 1end 1e5end 1.5end", "1DOWNTO 2ELSE 1END 1e5END 1.5END"},
        {"an e without digits is a word", "1e 1e+ 1else", "1e 1e+ 1ELSE"},
        {"hexadecimal", "$dec0 $DEC $decend $ffthen", "$dec0 $DEC $decend $ffTHEN"},
        {"binary and octal", "%101end &17end &8 &79", "%101END &17END &8 &79"},
        {"character codes", "#13#10 #$0d #$0dthen #10then", "#13#10 #$0d #$0dTHEN #10THEN"},
        {"escaped identifiers", "&begin &End1 & begin", "&begin &End1 & BEGIN"},
    });
}

// In a comment words are found the same way, but $, & and digits before a
// word mean nothing.
TEST_F(LexicalTest, WordsInComments) {
    Expect({
        {"braces", "{ $dec &begin dec0 Label1 1downto }", "{ $DEC &BEGIN dec0 Label1 1DOWNTO }"},
        {"a word joined to a UTF-8 mark is longer", "// \xE2\x80\x9C" "begin\xE2\x80\x9D begin\xE2\x80\x94" "end",
         "// \xE2\x80\x9C" "begin\xE2\x80\x9D begin\xE2\x80\x94" "end"},
    });
}

TEST_F(LexicalTest, Directives) {
    Expect({
        {"the name is re-cased, the text passes", "{$ifdef Begin} {$else} {$I MyDefs.inc} {$R Forms.Res}",
         "{$IFDEF Begin} {$ELSE} {$I MyDefs.inc} {$R Forms.Res}"},
        {"message texts pass", "{$NOTE This code is then Darwin specific} begin", "{$NOTE This code is then Darwin specific} BEGIN"},
        {"(*$ *)", "(*$if defined(begin)*) (*$else*) begin", "(*$IF defined(begin)*) (*$ELSE*) BEGIN"},
        {"a directive's text may hold a star", "(*$I a*b.inc * end*) end", "(*$I a*b.inc * end*) END"},
        {"an exclamation mark is text there", "{$NOTE done! end} end", "{$NOTE done! end} END"},
        {"no name", "{$ end} {$} end", "{$ end} {$} END"},
        {"an IDE comment passes", "{%MainUnit ../begin.pp} {%region end} end", "{%MainUnit ../begin.pp} {%region end} END"},
        {"not a directive: a blank first", "{ $ifdef end}", "{ $IFDEF END}"},
        {"across the block end", std::string(4094, ' ') + "{$ifdef end} end", std::string(4094, ' ') + "{$IFDEF end} END"},
    });
    Expect({{"with comments kept, the name is kept too", "{$ifdef end} (*$else*) end", "{$ifdef end} (*$else*) END"}},
           {"-L"});
}

// An odd run of three or more apostrophes in code, then only blanks to the
// line end, opens a string that ends at the first line that begins (after
// blanks) with as many apostrophes.
TEST_F(LexicalTest, MultiLineStrings) {
    Expect({
        {"three", "s := '''\r\nbegin if then end\r\n''';\r\nbegin", "s := '''\r\nbegin if then end\r\n''';\r\nBEGIN"},
        {"blanks after the opener and before the closer", "'''  \t\nbegin\n  \t''' end", "'''  \t\nbegin\n  \t''' END"},
        {"a line with more or fewer apostrophes goes on", "'''''\n''' end\n'''''' end\n'''''end",
         "'''''\n''' end\n'''''' end\n'''''END"},
        {"an even run is an empty string and an apostrophe", "'''' end\nend", "'''' END\nEND"},
        {"text after the run: an ordinary string", "'''begin' end", "'''begin' END"},
        {"a run that begins in a string closes it", "t := 'x=''KEY'''\r\nbegin", "t := 'x=''KEY'''\r\nBEGIN"},
        {"not in a comment", "{ '''\n} begin", "{ '''\n} BEGIN"},
        {"unclosed: to the end", "'''\nbegin", "'''\nbegin"},
        {"the closer across the block end", "'''\n" + std::string(4092, ' ') + "''' end",
         "'''\n" + std::string(4092, ' ') + "''' END"},
        {"the opener across the block end", std::string(4094, ' ') + "'''\nend\n''' end",
         std::string(4094, ' ') + "'''\nend\n''' END"},
    });
}

// A text whose last block ends where the rule cannot tell yet is decided
// when the input ends.
TEST_F(LexicalTest, InputEnds) {
    Expect({
        {"after e", "1e", "1e"},
        {"after a word", "x end", "x END"},
        {"in a directive", "{$else", "{$ELSE"},
    });
}

// Between a comment "prettify: off" and one "prettify: on" nothing is
// re-cased; the markers pass unchanged. A marker is a comment of its own in
// code, in any of the three forms, blanks optional, in any case, at most 64
// characters long.
TEST_F(LexicalTest, RegionMarkers) {
    Expect({
        {"braces", "begin { prettify: off } begin end { prettify: on } end", "BEGIN { prettify: off } begin end { prettify: on } END"},
        {"(* *) and //, any case, no blanks", "(*PRETTIFY:OFF*) begin\r\n//Prettify:On\r\nend",
         "(*PRETTIFY:OFF*) begin\r\n//Prettify:On\r\nEND"},
        {"tabs and blanks anywhere", "{\t prettify \t:\t off \t} begin (*  prettify  :  on  *) end",
         "{\t prettify \t:\t off \t} begin (*  prettify  :  on  *) END"},
        {"comments, directives and numbers inside are left too", "{ prettify: off }\n{ begin } {$else} (* end *) // if\n",
         "{ prettify: off }\n{ begin } {$else} (* end *) // if\n"},
        {"strings are still read there", "{ prettify: off } '{ prettify: on }' begin", "{ prettify: off } '{ prettify: on }' begin"},
        {"off without on runs to the end", "begin { prettify: off } begin\r\nend\r\n", "BEGIN { prettify: off } begin\r\nend\r\n"},
        {"on without off, and off twice", "{ prettify: on } begin {prettify:off} {prettify:off} end {prettify:on} end",
         "{ prettify: on } BEGIN {prettify:off} {prettify:off} end {prettify:on} END"},
        {"a // marker at the very end", "begin // prettify: off", "BEGIN // prettify: off"},
        {"after a number", "x := 1{ prettify: off } begin", "x := 1{ prettify: off } begin"},
    });
    Expect({{"with comments kept", "{ prettify: off } begin { prettify: on } end", "{ prettify: off } begin { prettify: on } END"}},
           {"-L"});
}

TEST_F(LexicalTest, WhatIsNoMarker) {
    const std::string blanks(50, ' ');
    Expect({
        {"in a string", "'{ prettify: off }' begin", "'{ prettify: off }' BEGIN"},
        {"in another comment", "{ x (* prettify: off *) } begin", "{ x (* Prettify: off *) } BEGIN"},
        {"after !", "! { prettify: off }\nbegin", "! { prettify: off }\nBEGIN"},
        {"in a multi-line string", "'''\n{ prettify: off }\n''' begin", "'''\n{ prettify: off }\n''' BEGIN"},
        {"other words", "{ prettify: offset } begin { prettify on } end { prettify: off; } begin",
         "{ Prettify: offset } BEGIN { Prettify On } END { Prettify: off; } BEGIN"},
        {"a directive", "{$prettify: off} begin", "{$Prettify: off} BEGIN"},
        {"longer than 64 characters", "{" + blanks + "prettify: off } begin", "{" + blanks + "Prettify: off } BEGIN"},
        {"unclosed at the end", "begin { prettify: off", "BEGIN { Prettify: off"},
        {"cut short at the end", "begin // prettify", "BEGIN // Prettify"},
        {"cut short after the colon", "begin // prettify:", "BEGIN // Prettify:"},
        {"the longest marker", "{" + std::string(47, ' ') + "prettify: off } begin", "{" + std::string(47, ' ') + "prettify: off } begin"},
        {"one more", "{" + std::string(48, ' ') + "prettify: off } begin", "{" + std::string(48, ' ') + "Prettify: off } BEGIN"},
    });
}

// Where the blocks of the input end never decides what is a marker.
TEST_F(LexicalTest, MarkersAcrossTheBlockEnd) {
    std::vector<LexCase> cases;
    for (size_t before : {32768 - 1, 32768 - 9, 32768 - 16, 32768 - 17}) {
        std::string blanks(before, ' ');
        cases.push_back({"marker at the block end", blanks + "{ prettify: off } begin (* prettify: on *) end",
                         blanks + "{ prettify: off } begin (* prettify: on *) END"});
        cases.push_back({"// marker at the block end", blanks + "//prettify:off\nbegin", blanks + "//prettify:off\nbegin"});
        cases.push_back({"no marker at the block end", blanks + "{ prettify: often } begin", blanks + "{ Prettify: often } BEGIN"});
    }
    ExpectFromFile(cases);
}

// The UTF-8 fixture stays UTF-8 in every style, and words in it are re-cased
// by the full word list.
TEST_F(LexicalTest, Utf8FixtureStaysUtf8) {
    std::string fixture = std::string(SOURCE_DIR) + "/tests/prettify/strings/utf8.pas";
    for (const std::vector<std::string>& style :
         std::vector<std::vector<std::string>>{{}, {"-Kl", "-Ru"}, {"-Kc", "-Rl"}}) {
        std::vector<std::string> args{fixture};
        args.insert(args.end(), style.begin(), style.end());
        support::RunResult result = support::RunTool("prettify", args);
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        support::RunOptions options;
        options.Stdin = result.Out;
        support::RunResult check = support::Run("/usr/bin/iconv", {"-f", "utf-8", "-t", "utf-8"}, options);
        EXPECT_EQ(check.ExitCode, 0) << check.Err;
        EXPECT_EQ(check.Out, result.Out);
        if (style.empty()) {
            EXPECT_NE(result.Out.find("BEGIN\n  s := '''\n  begin if then end\n  ''';"), std::string::npos) << result.Out;
            EXPECT_NE(result.Out.find("{$mode objfpc}{$I MyDefs.Inc}{$R Forms.LFM}"), std::string::npos);
            EXPECT_NE(result.Out.find("FOR i := 1DOWNTO 0 DO &begin := 2ELSE;"), std::string::npos);
        }
    }
}

}  // namespace
