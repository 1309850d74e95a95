// Template expansion: bytes copied as they stand, the escapes and their
// selectors, an escape at the very end, and the backup of an earlier target.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/text.h"
#include "setup/settings.h"
#include "setup/templates.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(scratch_.Path());
        SetupSettings = SetupSettingsRecord{};
        CopyString(SetupSettings.BinDir, Text("C:\\TOOLS"));
        CopyString(SetupSettings.LibDir, Text("C:\\LIB"));
        SetupSettings.UserFlag = true;
    }
    void TearDown() override { fs::current_path(previous_); }

    std::string Expand(const std::string& content) {
        support::WriteFile("t.in", content);
        ExpandTemplate("t.in", "out.txt");
        return support::ReadFile("out.txt");
    }

    support::ScratchDir scratch_;
    fs::path previous_;
};

TEST_F(TemplatesTest, BytesWithoutEscapesPassUnchanged) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        if (c != 0xF5) all += static_cast<char>(c);
    all += "\r\n\x1A after the end-of-file byte\n";
    EXPECT_EQ(Expand(all), all);
}

TEST_F(TemplatesTest, EscapesStandForTheirSettings) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"bin=\xF5" "9;", "bin=C:\\TOOLS;"},
        {"\xF5" "a\xF5" "9", "C:\\LIBC:\\TOOLS"},
        {"flag \xF5" "1.", "flag 1 ."},
        {"\xF5" "A", "\xF5" "A"},           // upper case is no selector
        {"x\xF5" "zy", "xy"},               // a selector of no setting
        {"x\xF5" "0y", "xy"},
        {"\xF5" "\xF5" "a", "\xF5\xF5" "a"}, // the byte after an escape is never one
        {"\xF5" "\r\n", "\xF5\r\n"},
        {"end\xF5", "end\xF5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.in), c.out) << c.in;
}

TEST_F(TemplatesTest, SecondRunKeepsTheFirstOutputAsBackup) {
    Expand("first \xF5" "9");
    CopyString(SetupSettings.BinDir, Text("D:\\NEW"));
    Expand("second \xF5" "9");
    EXPECT_EQ(support::ReadFile("out.txt"), "second D:\\NEW");
    EXPECT_EQ(support::ReadFile("out.bak"), "first C:\\TOOLS");
    // A third run loses the oldest one.
    Expand("third");
    EXPECT_EQ(support::ReadFile("out.bak"), "second D:\\NEW");
}

TEST_F(TemplatesTest, BackupNameReplacesTheLastExtension) {
    fs::create_directory("units");
    support::WriteFile("t.in", "x");
    support::WriteFile("units/config", "old");
    ExpandTemplate("t.in", "units\\config");
    EXPECT_EQ(support::ReadFile("units/config.bak"), "old");
    fs::create_directory("a.b");
    support::WriteFile("a.b/locate.bat", "old bat");
    ExpandTemplate("t.in", "a.b\\locate.bat");
    EXPECT_EQ(support::ReadFile("a.b/locate.bak"), "old bat");
}

// A link at the target's name, even one that points nowhere, goes aside like
// a file; the target is made as a new file and nothing is created where the
// link pointed.
TEST_F(TemplatesTest, ALinkAtTheTargetIsMovedAsideAndNeverFollowed) {
    fs::create_directory("units");
    support::WriteFile("t.in", "made");
    fs::create_symlink(scratch_ / "planted", "units/config");
    ExpandTemplate("t.in", "units\\config");
    EXPECT_FALSE(fs::exists(scratch_ / "planted"));
    EXPECT_FALSE(fs::is_symlink("units/config"));
    EXPECT_EQ(support::ReadFile("units/config"), "made");
    EXPECT_TRUE(fs::is_symlink("units/config.bak"));

    support::WriteFile("victim", "precious");
    fs::remove("units/config");
    fs::create_symlink(scratch_ / "victim", "units/config");
    ExpandTemplate("t.in", "units\\config");
    EXPECT_EQ(support::ReadFile("victim"), "precious");
    EXPECT_EQ(support::ReadFile("units/config"), "made");
}

}  // namespace
