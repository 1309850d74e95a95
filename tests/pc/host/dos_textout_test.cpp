// The host form of the tools' text on standard output and error: line ends,
// code page 437, marked names, what waits between blocks, and a handle that
// carries a file's bytes.
#include <gtest/gtest.h>

#include <string>

#include "frame/messages.h"
#include "textout.h"

namespace {

std::string Marked(const std::string& name) { return std::string(1, NameOpens) + name + NameCloses; }
std::string Listed(const std::string& name) { return std::string(1, ListedNameOpens) + name + NameCloses; }

// Each test's handle starts as text, with nothing held back.
class TextOut : public ::testing::Test {
protected:
    void SetUp() override {
        HandleCarriesData(handle, false);
        HeldBackText(handle);
    }
    void TearDown() override { HeldBackText(handle); }
    std::string Of(const std::string& dos) { return HostTextOf(handle, dos.data(), dos.size()); }
    const uint16_t handle = 2;
};

TEST_F(TextOut, LineEndsAndTheCodePageBecomeTheHosts) {
    EXPECT_EQ(Of("n\x84" "chsten\r\n"), "n\xC3\xA4" "chsten\n");
    // A lone CR stays; a CR at a block's end waits for what follows it.
    EXPECT_EQ(Of("a\rb"), "a\rb");
    EXPECT_EQ(Of("line\r"), "line");
    EXPECT_EQ(Of("\nnext\r"), "\nnext");
    EXPECT_EQ(Of("x"), "\rx");
    // Control characters other than the line end are themselves: a tab, a NUL.
    EXPECT_EQ(Of(std::string("a\tb\0", 4)), std::string("a\tb\0", 4));
}

TEST_F(TextOut, MarkedNamesAreTheHostsNames) {
    EXPECT_EQ(Of("Cannot open " + Marked("SRC\\SUB\\X.PAS") + ".\r\n"), "Cannot open SRC/SUB/X.PAS.\n");
    EXPECT_EQ(Of(Marked("C:\\TMP\\gr\x94\xE1" "e.pas")), "/TMP/gr\xC3\xB6\xC3\x9F" "e.pas");
    // A marked byte is the byte itself; in a message a control character stays marked.
    EXPECT_EQ(Of(Marked("\xFE" "E6\xFE" "97\xFE" "A5.pas")), "\xE6\x97\xA5.pas");
    EXPECT_EQ(Of(Marked("a\xFE" "0Ab")), "a\xFE" "0Ab");
    EXPECT_EQ(Of(Listed("a\xFE" "0Ab")), "a\nb");
    // A backslash of the text around a name is text.
    EXPECT_EQ(Of("src\\*\\*.pp"), "src\\*\\*.pp");
}

TEST_F(TextOut, ANameMayStraddleBlocksOrEndWithItsLine) {
    EXPECT_EQ(Of("at " + std::string(1, NameOpens) + "SRC\\"), "at ");
    EXPECT_EQ(Of("A.PAS" + std::string(1, NameCloses) + "!\r\n"), "SRC/A.PAS!\n");
    // Cut with its line, the name ends there.
    EXPECT_EQ(Of(std::string(1, NameOpens) + "D\\E\r\nnext"), "D/E\nnext");
    // Held back at the end of the run.
    EXPECT_EQ(Of(std::string(1, NameOpens) + "F\\G"), "");
    EXPECT_EQ(HeldBackText(handle), "F/G");
}

TEST_F(TextOut, DataIsNotTranslated) {
    EXPECT_TRUE(CarriesText(1));
    EXPECT_TRUE(CarriesText(2));
    EXPECT_FALSE(CarriesText(0));
    EXPECT_FALSE(CarriesText(5));
    HandleCarriesData(1, true);
    EXPECT_FALSE(CarriesText(1));
    HandleCarriesData(1, false);
    EXPECT_TRUE(CarriesText(1));
}

}  // namespace
