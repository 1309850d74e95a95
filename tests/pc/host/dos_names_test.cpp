// Host text and host names in their DOS form: code page 437 where it holds
// the character, the marked bytes where it does not, and back byte for byte.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cp437.h"
#include "paths.h"
#include "pc/dos.h"
#include "pc/psp.h"
#include "support/run.h"
#include "tail.h"

namespace {

TEST(DosText, CodePageCharactersTakeOneCodeEach) {
    EXPECT_EQ(DosText("größe.pas"), "gr\x94\xE1" "e.pas");
    EXPECT_EQ(DosText("GRÖßE"), "GR\x99\xE1" "E");
    EXPECT_EQ(DosText("Ça coûte 5 £"), "\x80" "a co\x96te 5 \x9C");
    EXPECT_EQ(DosText("plain ASCII, \t and \x7F"), "plain ASCII, \t and \x7F");
    EXPECT_EQ(HostText("gr\x94\xE1" "e.pas"), "größe.pas");
}

TEST(DosText, OtherBytesAreMarkedAndComeBack) {
    struct Case {
        std::string Host;
        std::string Dos;
    };
    const Case cases[] = {
        {"日.pas", "\xFE" "E6\xFE" "97\xFE" "A5.pas"},       // beyond the code page
        {"€", "\xFE" "E2\xFE" "82\xFE" "AC"},                 // euro sign
        {"gr\xF6\xDF" "e", "gr\xFE" "F6\xFE" "DF" "e"},       // Latin-1 bytes, no UTF-8
        {"\xC3", "\xFE" "C3"},                                 // a sequence cut short
        {"\xC0\xAF", "\xFE" "C0\xFE" "AF"},                    // overlong slash
        {"\xED\xA0\x80", "\xFE" "ED\xFE" "A0\xFE" "80"},       // a surrogate
        {"■", "\xFE" "E2\xFE" "96\xFE" "A0"},                  // the marker's own character
        {"☺", "\xFE" "E2\xFE" "98\xFE" "BA"},                  // a picture of a control code
        {"😀", "\xFE" "F0\xFE" "9F\xFE" "98\xFE" "80"},        // four bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosText(c.Host), c.Dos) << c.Host;
        EXPECT_EQ(HostText(c.Dos), c.Host) << c.Host;
    }
}

TEST(DosText, MarkedBytesAreReadInEitherCaseButNeverAsSlashOrNul) {
    EXPECT_EQ(HostText("\xFE" "e6\xFE" "97\xFE" "a5"), "日");
    // No name holds these: the marker stands for itself.
    EXPECT_EQ(HostText("a\xFE" "2Fb"), "a■2Fb");
    EXPECT_EQ(HostText("a\xFE" "00b"), "a■00b");
    EXPECT_EQ(HostText("\xFE"), "■");
    EXPECT_EQ(HostText("\xFE" "4"), "■4");
    EXPECT_EQ(HostText("\xFE" "XY"), "■XY");
}

TEST(DosNames, SeparatorsInAHostNameAreMarked) {
    EXPECT_EQ(DosName("a\\b.pas"), "a\xFE" "5Cb.pas");
    EXPECT_EQ(DosName("c:x.pas"), "c\xFE" "3Ax.pas");
    EXPECT_EQ(DosName("a\nb\x1B[2J\t.pas"), "a\xFE" "0Ab\xFE" "1B[2J\xFE" "09.pas");
    std::string back;
    ASSERT_EQ(HostPath(DosName("a\nb\x1B[2J\t.pas").c_str(), back), dos::ErrorNone);
    EXPECT_EQ(back, "a\nb\x1B[2J\t.pas");
    EXPECT_EQ(DosPath("/tmp/größe/a\\b"), "C:\\tmp\\gr\x94\xE1" "e\\a\xFE" "5Cb");
    std::string host;
    ASSERT_EQ(HostPath(DosPath("/tmp/größe/a\\b").c_str(), host), dos::ErrorNone);
    EXPECT_EQ(host, "/tmp/größe/a\\b");
    ASSERT_EQ(HostPath(DosName("c:x.pas").c_str(), host), dos::ErrorNone);
    EXPECT_EQ(host, "c:x.pas");
    ASSERT_EQ(HostPath("C:\\tmp\\\xFE" "E6\xFE" "97\xFE" "A5.pas", host), dos::ErrorNone);
    EXPECT_EQ(host, "/tmp/日.pas");
}

TEST(DosNames, TheCommandTailHoldsEachCharacterOnce) {
    std::vector<uint8_t> tail = BuildCommandTail({"größe", "日"});
    std::string text(tail.begin() + 1, tail.end() - 1);
    EXPECT_EQ(text, "gr\x94\xE1" "e \xFE" "E6\xFE" "97\xFE" "A5");
    EXPECT_EQ(tail[0], text.size());
    // 255 characters of code page 437 fit, though they take 510 bytes of UTF-8.
    EXPECT_EQ(TailRefusal({std::string(), std::string(255 / 1, 'x')}), nullptr);
    std::string umlauts;
    for (int i = 0; i < 255; ++i) umlauts += "ä";
    EXPECT_EQ(TailRefusal({umlauts}), nullptr);
    EXPECT_NE(TailRefusal({umlauts + "ä"}), nullptr);
}

TEST(DosNames, EnvironmentValuesInDosForm) {
    setenv("SUITE_TEST_VALUE", "/tmp/größe", 1);
    char value[64];
    EXPECT_EQ(psp::Environment("SUITE_TEST_VALUE", value, sizeof value), 10);
    EXPECT_STREQ(value, "/tmp/gr\x94\xE1" "e");
    unsetenv("SUITE_TEST_VALUE");
}

// The directory search reports host names in DOS form and matches its
// wildcards on that form; a name whose DOS form no record holds is left out
// rather than cut to a name that may be another's.
TEST(DosNames, TheSearchShowsAndMatchesTheDosForm) {
    support::ScratchDir scratch;
    support::WriteFile(scratch / "größe.pas", "g");
    support::WriteFile(scratch / "日.pas", "j");
    std::string longName(80, 'x');
    for (int i = 0; i < 20; ++i) longName += "日";  // 60 bytes, 180 characters in DOS form
    longName += ".pas";
    support::WriteFile(scratch / longName, "l");
    auto listed = [&](const std::string& pattern) {
        std::set<std::string> names;
        dos::SearchRecord record;
        for (uint16_t error = dos::FindFirst((DosPath(scratch.Path()) + "\\" + pattern).c_str(), 0, record);
             error == dos::ErrorNone; error = dos::FindNext(record))
            names.insert(record.Name);
        return names;
    };
    using Names = std::set<std::string>;
    EXPECT_EQ(listed("gr?" "\xE1" "e.pas"), (Names{"gr\x94\xE1" "e.pas"}));
    EXPECT_EQ(listed("GR\x99\xE1" "E.PAS"), Names{});  // exact names are the host's, case and all
    EXPECT_EQ(listed("?.pas"), Names{});
    EXPECT_EQ(listed("*.pas"), (Names{"gr\x94\xE1" "e.pas", "\xFE" "E6\xFE" "97\xFE" "A5.pas"}));
    EXPECT_EQ(listed("\xFE" "E6\xFE" "97\xFE" "A5.pas"), (Names{"\xFE" "E6\xFE" "97\xFE" "A5.pas"}));
}

}  // namespace
