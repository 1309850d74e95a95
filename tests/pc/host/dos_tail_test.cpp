// The DOS backend's command tail: host arguments quoted so that the tools'
// tokenizer gives each back as the token it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"
#include "tail.h"

namespace {

std::string TailText(const std::vector<std::string>& arguments) {
    std::vector<uint8_t> tail = BuildCommandTail(arguments);
    return std::string(tail.begin() + 1, tail.begin() + 1 + tail[0]);
}

TEST(CommandTail, ArgumentsAreQuotedToStayWhole) {
    struct Case {
        std::vector<std::string> Arguments;
        const char* Tail;
    };
    const Case cases[] = {
        {{}, ""},
        {{"test", "out.pas"}, "test out.pas"},
        {{"--keywords=u"}, "--keywords=u"},
        {{"--include=my list.ini"}, "--include=my\" \"list.ini"},
        {{":C", "ls *.pas"}, ":C ls\" \"*.pas"},
        {{":Cls *.pas"}, ":Cls\" \"*.pas"},
        {{"--delay=2 "}, "--delay=2\" \""},
        // An empty argument is no token; quoted, it would make the option
        // after it a plain argument.
        {{""}, ""},
        {{"a", "", "b"}, "a b"},
        {{"", "-d2"}, "-d2"},
        {{":C", "", "ls"}, ":C ls"},
        {{"src/a.pas", "/home/u/a.pas"}, "src\\a.pas \\home\\u\\a.pas"},
        {{":X*/tmp/*.bak"}, ":X*/tmp/*.bak"},
        {{"--include=src/x.ini"}, "--include=src\\x.ini"},
        {{"a=b"}, "a\"=\"b"},
        {{"-x=a=b"}, "-x=a\"=\"b"},
        {{"say \"hi\""}, "say\" \"'\"'hi'\"'"},
        {{"it's"}, "it\"'\"s"},
        {{"a\tb"}, "a\"\t\"b"},
        {{"a  b"}, "a\"  \"b"},
        {{" lead"}, "\" \"lead"},
        {{"-Ifoo bar"}, "-Ifoo\" \"bar"},
        {{"x= '"}, "x\"= '\""},
        {{"@my list"}, "@my\" \"list"},
        {{":D", "1/1/90", "a/b"}, ":D 1/1/90 a\\b"},
        {{":C", "ls /tmp"}, ":C ls\" \"/tmp"},
        {{":", "a/b"}, ": a\\b"},
        {{":Dx", "a/b"}, ":Dx a\\b"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.Arguments) shown += "[" + a + "]";
        EXPECT_EQ(TailText(c.Arguments), c.Tail) << shown;
    }
}

// A name that exists is that name, never a filter, capture or response file:
// its ':' marked (FE, then the byte in hexadecimal), a leading '@' quoted.
// After "--" every argument is a name.
TEST(CommandTail, ExistingNamesAndEverythingAfterDoubleDashAreNames) {
    support::ScratchDir scratch;
    for (const char* name : {":Ctouch PWNED;.pas", "@list", ":D1.1.90"})
        support::WriteFile(scratch / name, "");
    std::filesystem::create_directory(scratch / ":dir");
    std::string saved = std::filesystem::current_path();
    ASSERT_EQ(chdir(scratch.Path().c_str()), 0);
    struct Case {
        std::vector<std::string> Arguments;
        const char* Tail;
    };
    const Case cases[] = {
        {{":Ctouch PWNED;.pas"}, "\xFE" "3ACtouch\" \"PWNED;.pas"},
        {{"@list"}, "\"@\"list"},
        {{":dir/x.pas"}, ":dir/x.pas"},  // no such file: a filter's text
        {{":dir"}, "\xFE" "3Adir"},
        {{":D1.1.90", "a"}, "\xFE" "3AD1.1.90 a"},
        // The text of a filter letter alone stays that text.
        {{":D", ":D1.1.90"}, ":D :D1.1.90"},
        {{"@missing"}, "@missing"},
        {{"--", ":Cls", "@r", "a/b"}, "-- \xFE" "3ACls \"@\"r a\\b"},
        {{"--", ":dir/x"}, "-- \xFE" "3Adir\\x"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.Arguments) shown += "[" + a + "]";
        EXPECT_EQ(TailText(c.Arguments), c.Tail) << shown;
    }
    ASSERT_EQ(chdir(saved.c_str()), 0);
}

TEST(CommandTail, IsCountedAndEndsWithCarriageReturn) {
    std::vector<uint8_t> tail = BuildCommandTail({"ab", "c"});
    ASSERT_EQ(tail.size(), 6u);
    EXPECT_EQ(tail[0], 4);
    EXPECT_EQ(tail[5], '\r');
}

TEST(CommandTail, KeepsMoreThanDosButAtMost255Characters) {
    std::vector<uint8_t> medium = BuildCommandTail({std::string(200, 'x')});
    EXPECT_EQ(medium[0], 200);
    std::vector<uint8_t> tail = BuildCommandTail({std::string(200, 'x'), std::string(100, 'y')});
    EXPECT_EQ(tail[0], 255);
    EXPECT_EQ(tail.size(), 257u);
    EXPECT_EQ(tail[255], 'y');
    EXPECT_EQ(tail[256], '\r');
}

TEST(CommandTail, ArgumentsNoTailCarriesAreRefused) {
    EXPECT_EQ(TailRefusal({}), nullptr);
    EXPECT_EQ(TailRefusal({std::string(255, 'x')}), nullptr);
    EXPECT_EQ(TailRefusal({std::string(127, 'x'), std::string(127, 'y')}), nullptr);
    EXPECT_EQ(TailRefusal({"", std::string(255, 'x'), ""}), nullptr);
    // Too long in all, also when only the quoting makes it so.
    EXPECT_NE(TailRefusal({std::string(256, 'x')}), nullptr);
    EXPECT_NE(TailRefusal({std::string(128, 'x'), std::string(127, 'y')}), nullptr);
    EXPECT_NE(TailRefusal({std::string(254, ' ')}), nullptr);
    // A line end would end or split the token.
    EXPECT_NE(TailRefusal({"a\nb"}), nullptr);
    EXPECT_NE(TailRefusal({"a", "b\r"}), nullptr);
}

TEST(CommandTail, ArgumentsPartWhereTheTailHasNoRoomLeft) {
    std::vector<std::string> arguments = {"-C"};
    for (int i = 0; i < 40; ++i) arguments.push_back("name" + std::to_string(i) + ".pas");
    size_t carried = ArgumentsTailCarries(arguments);
    std::vector<std::string> fitting(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(carried));
    EXPECT_EQ(TailRefusal(fitting), nullptr);
    fitting.push_back(arguments[carried]);
    EXPECT_NE(TailRefusal(fitting), nullptr);
    EXPECT_EQ(ArgumentsTailCarries({"-C", "a.pas"}), 2u);
    // A name that holds a line end goes beyond the tail with the rest.
    EXPECT_EQ(ArgumentsTailCarries({"-C", "a.pas", "line\nend.pas", "b.pas"}), 2u);
}

TEST(CommandTail, NamesBeyondTheTailTakeTheirDosForm) {
    std::vector<std::string> beyond = {"src/a.pas", "", "/tmp/b.pas", "--", "-c.pas"};
    bool option = true;
    EXPECT_EQ(TakeNamesBeyondTail(beyond, false, option), nullptr);
    EXPECT_FALSE(option);
    EXPECT_EQ(beyond, (std::vector<std::string>{"src\\a.pas", "C:\\tmp\\b.pas", "-c.pas"}));

    std::vector<std::string> withOption = {"a.pas", "-Ku"};
    EXPECT_EQ(TakeNamesBeyondTail(withOption, false, option), nullptr);
    EXPECT_TRUE(option);
    std::vector<std::string> afterDashes = {"a.pas", "-Ku"};
    EXPECT_EQ(TakeNamesBeyondTail(afterDashes, true, option), nullptr);
    EXPECT_FALSE(option);
    std::vector<std::string> tooLong = {std::string(300, 'x')};
    EXPECT_NE(TakeNamesBeyondTail(tooLong, false, option), nullptr);
}

}  // namespace
