// setup.cfg written and read back, the rules of its first line, short files
// and long lines, the file put in place only once complete, and the texts of
// the template selectors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frame/text.h"
#include "setup/settings.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Builds the string from the stored length rather than from a terminator, so a zero byte inside a
// value would show up in a comparison too.
std::string Of(Text text) { return std::string(text.Chars, text.Length); }

// The length goes through a uint8_t, so a text may have 255 bytes at most: one of 300 bytes would
// arrive as its first 44 (300 - 256).
void Set(StringRef target, const std::string& text) {
    CopyString(target, Text(text.data(), static_cast<uint8_t>(text.size())));
}

// Runs in a scratch directory of its own, as setup runs in the distribution.
class SettingsTest : public ::testing::Test {
protected:
    // SetupSettings is a global that outlives each test, so it is reset here. ConfigName is filled
    // after the reset, because assigning the whole record would overwrite it.
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(scratch_.Path());
        SetupSettings = SetupSettingsRecord{};
        CopyString(SetupSettings.ConfigName, SettingsFileName);
    }
    // The working directory belongs to the whole process and must be put back for the next test.
    // TearDown runs before the members are destroyed, so scratch_ is no longer the current
    // directory when it goes.
    void TearDown() override { fs::current_path(previous_); }

    // Every field that setup.cfg stores, each with a text of its own.
    void FillStoredFields(const std::string& mark) {
        // The flag is set to true on each call, so a test that wants 0 in the file must clear it
        // afterwards. The prefixes differ so that two swapped fields are noticed. The longest
        // prefix has 14 bytes, which leaves 241 for the mark.
        SetupSettings.UserFlag = true;
        Set(SetupSettings.InlineTool, "inline " + mark);
        Set(SetupSettings.Compiler, "tpc" + mark);
        Set(SetupSettings.CompilerOptions, "/$g+ $(DFLAG) " + mark);
        Set(SetupSettings.BaseDir, "C:\\base" + mark);
        Set(SetupSettings.DistDir, "C:\\dist" + mark);
        Set(SetupSettings.BinDir, "C:\\bin" + mark);
        Set(SetupSettings.LibDir, "C:\\lib" + mark);
        Set(SetupSettings.IncludeDir, "C:\\include" + mark);
    }

    support::ScratchDir scratch_;
    fs::path previous_;
};

TEST_F(SettingsTest, WrittenFileHoldsTheNineLinesInTheirOrder) {
    FillStoredFields("");
    WriteSettings();
    // With an empty mark two of the values end in a blank, and the blank has to reach the file
    // before the CR LF.
    EXPECT_EQ(support::ReadFile("setup.cfg"),
              "1\r\ninline \r\ntpc\r\n/$g+ $(DFLAG) \r\nC:\\base\r\nC:\\dist\r\nC:\\bin\r\nC:\\lib\r\n"
              "C:\\include\r\n");
    // Nothing else is left in the directory: the new file was renamed into place.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(SettingsTest, ReadBackRestoresEveryValueExactly) {
    // Blanks at both ends, tabs, '$', F5h and bytes from 80h survive unchanged.
    const std::string mark = std::string(" \t$x\xF5\x81 ") + std::string(40, 'w');
    FillStoredFields(mark);
    WriteSettings();
    // Cleared between writing and reading, so that the values checked below can only have come
    // from the file. This clears ConfigName as well, hence the next line.
    SetupSettings = SetupSettingsRecord{};
    CopyString(SetupSettings.ConfigName, SettingsFileName);
    ReadSettings();
    EXPECT_TRUE(SetupSettings.UserFlag);
    EXPECT_EQ(Of(SetupSettings.InlineTool), "inline " + mark);
    EXPECT_EQ(Of(SetupSettings.Compiler), "tpc" + mark);
    EXPECT_EQ(Of(SetupSettings.CompilerOptions), "/$g+ $(DFLAG) " + mark);
    EXPECT_EQ(Of(SetupSettings.BaseDir), "C:\\base" + mark);
    EXPECT_EQ(Of(SetupSettings.DistDir), "C:\\dist" + mark);
    EXPECT_EQ(Of(SetupSettings.BinDir), "C:\\bin" + mark);
    EXPECT_EQ(Of(SetupSettings.LibDir), "C:\\lib" + mark);
    EXPECT_EQ(Of(SetupSettings.IncludeDir), "C:\\include" + mark);
}

// Blanks and empty lines before the number are skipped, and text after it is ignored if a blank
// comes between. An empty file counts as 0. The flag is true for 1 and 257 but not for 2, which
// fits a number cut to its low byte (257 - 256 = 1) and compared with 1. A line that is no number
// rejects the whole file.
TEST_F(SettingsTest, FirstLineIsTheFlagAsANumber) {
    struct Case {
        const char* file;
        bool flag;
        bool taken;  // the values were taken over (all empty: the file ends)
    } cases[] = {
        {"1\r\n", true, true},        {"0\r\n", false, true},     {"2\r\n", false, true},
        {"", false, true},            {"  1  \r\n", true, true},  {"\r\n\r\n1\r\n", true, true},
        {"257\r\n", true, true},      {"1 rest\r\n", true, true}, {"+1\r\n", true, true},
        {"x\r\n", false, false},      {"1x\r\n", false, false},   {"-\r\n", false, false},
    };
    for (const Case& c : cases) {
        support::WriteFile("setup.cfg", c.file);
        // Both fields start with what a successful read would not leave there: the opposite flag
        // and a text that is not empty. A read that changes nothing is thus told apart from one
        // that took the values over.
        SetupSettings.UserFlag = !c.flag;
        Set(SetupSettings.InlineTool, "before");
        ReadSettings();
        if (c.taken) {
            EXPECT_EQ(SetupSettings.UserFlag, c.flag) << c.file;
            EXPECT_EQ(Of(SetupSettings.InlineTool), "") << c.file;
        } else {
            EXPECT_EQ(SetupSettings.UserFlag, !c.flag) << c.file;
            EXPECT_EQ(Of(SetupSettings.InlineTool), "before") << c.file;
        }
    }
}

TEST_F(SettingsTest, ShortFileEmptiesTheMissingValues) {
    // All fields start filled, so the empty directories at the end show that reading cleared them.
    FillStoredFields("old");
    support::WriteFile("setup.cfg", "1\r\nmyinline\r\nbpc\r\n/q\r\n");
    ReadSettings();
    EXPECT_TRUE(SetupSettings.UserFlag);
    EXPECT_EQ(Of(SetupSettings.InlineTool), "myinline");
    EXPECT_EQ(Of(SetupSettings.Compiler), "bpc");
    EXPECT_EQ(Of(SetupSettings.CompilerOptions), "/q");
    for (Text directory : {Text(SetupSettings.BaseDir), Text(SetupSettings.DistDir), Text(SetupSettings.BinDir),
                           Text(SetupSettings.LibDir), Text(SetupSettings.IncludeDir)})
        EXPECT_EQ(Of(directory), "");
}

TEST_F(SettingsTest, LongLineIsCutAndTheNextLineStaysTheNextValue) {
    std::string longLine(300, 'c');
    // CR LF, CR alone and LF alone (what an editor of other systems writes)
    // each end a line; 1Ah ends the file.
    support::WriteFile("setup.cfg", "0\r\n" + longLine + "\r\nline\nfeed\ropts\r\nbase\r\nd\x1A" "ignored\r\n");
    ReadSettings();
    // 255 is the most a length byte can hold. The other 45 bytes must be consumed with their line,
    // or they would turn up as Compiler and shift each later value by one.
    EXPECT_EQ(Of(SetupSettings.InlineTool), longLine.substr(0, 255));
    EXPECT_EQ(Of(SetupSettings.Compiler), "line");
    EXPECT_EQ(Of(SetupSettings.CompilerOptions), "feed");
    EXPECT_EQ(Of(SetupSettings.BaseDir), "opts");
    EXPECT_EQ(Of(SetupSettings.DistDir), "base");
    // The 1Ah ends this value as well as the file: "d" still counts as a line, and the bytes
    // behind it reach no field.
    EXPECT_EQ(Of(SetupSettings.BinDir), "d");
    EXPECT_EQ(Of(SetupSettings.LibDir), "");
}

// A file written by a Linux editor, every line ended by LF alone.
TEST_F(SettingsTest, LinesEndedByLineFeedsAloneAreRead) {
    support::WriteFile("setup.cfg", "1\ninl\ntpc\n/q\nC:\\b\nC:\\d\nC:\\bin\nC:\\lib\nC:\\inc\n");
    ReadSettings();
    EXPECT_TRUE(SetupSettings.UserFlag);
    EXPECT_EQ(Of(SetupSettings.InlineTool), "inl");
    EXPECT_EQ(Of(SetupSettings.CompilerOptions), "/q");
    EXPECT_EQ(Of(SetupSettings.LibDir), "C:\\lib");
    EXPECT_EQ(Of(SetupSettings.IncludeDir), "C:\\inc");
}

// A FIFO under the name is no settings file: it is not waited on.
TEST_F(SettingsTest, AFifoIsNoSettingsFile) {
    // Opening a FIFO for reading normally blocks until a writer comes, so a failure here would be
    // a hang. The assertion matters because without the FIFO the test would pass just as it does
    // for a missing file.
    ASSERT_EQ(mkfifo("setup.cfg", 0600), 0);
    FillStoredFields("kept");
    ReadSettings();
    EXPECT_EQ(Of(SetupSettings.Compiler), "tpckept");
}

TEST_F(SettingsTest, MissingFileKeepsTheSettings) {
    FillStoredFields("kept");
    ReadSettings();
    EXPECT_EQ(Of(SetupSettings.Compiler), "tpckept");
}

TEST_F(SettingsTest, ConfigNamesTheFileReadButTheAnswersGoToSetupCfg) {
    fs::create_directory("elsewhere");
    support::WriteFile("elsewhere/old.cfg", "1\r\ni\r\nc\r\no\r\nb\r\nd\r\nbin\r\nlib\r\ninc\r\n");
    // The name is given with a backslash and must still find elsewhere/old.cfg.
    Set(SetupSettings.ConfigName, "elsewhere\\old.cfg");
    SetupSettings.ConfigGiven = true;
    ReadSettings();
    EXPECT_EQ(Of(SetupSettings.LibDir), "lib");
    Set(SetupSettings.Compiler, "changed");
    WriteSettings();
    EXPECT_EQ(support::ReadFile("elsewhere/old.cfg"), "1\r\ni\r\nc\r\no\r\nb\r\nd\r\nbin\r\nlib\r\ninc\r\n");
    EXPECT_NE(support::ReadFile("setup.cfg").find("\r\nchanged\r\n"), std::string::npos);
}

TEST_F(SettingsTest, SecondSaveReplacesTheFirstWhole) {
    FillStoredFields(std::string(200, 'a'));
    WriteSettings();
    // The second content is far shorter than the first. Writing over the old file without cutting
    // it would leave a tail of 'a' bytes, which the search below would find.
    FillStoredFields("");
    SetupSettings.UserFlag = false;
    WriteSettings();
    EXPECT_EQ(support::ReadFile("setup.cfg").substr(0, 3), "0\r\n");
    EXPECT_EQ(support::ReadFile("setup.cfg").find("aaaa"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(SettingsTest, ReadOnlySettingsFileIsNotReplaced) {
    support::WriteFile("setup.cfg", "1\r\nkept\r\n");
    // A rename needs write permission on the directory, not on the file it replaces, so the system
    // itself would not keep this file. WriteSettings has to respect the file's own mode, and must
    // leave no partly finished file behind when it gives up.
    fs::permissions("setup.cfg", fs::perms::owner_read | fs::perms::group_read);
    FillStoredFields("");
    WriteSettings();
    EXPECT_EQ(support::ReadFile("setup.cfg"), "1\r\nkept\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// The saved file keeps the old one's permissions: a private setup.cfg stays
// private. The user's own link is followed and stays a link; anyone else's
// is replaced, its target left alone.
TEST_F(SettingsTest, SavingKeepsPermissionsAndFollowsOnlyTheUsersOwnLink) {
    support::WriteFile("setup.cfg", "0\r\n");
    fs::permissions("setup.cfg", fs::perms::owner_read | fs::perms::owner_write);
    FillStoredFields("");
    WriteSettings();
    EXPECT_EQ(support::ReadFile("setup.cfg").substr(0, 3), "1\r\n");
    EXPECT_EQ(fs::status("setup.cfg").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The name has to be free, since create_symlink fails on an existing one.
    fs::remove("setup.cfg");

    fs::create_directory("saved");
    support::WriteFile("saved/answers", "0\r\n");
    fs::create_symlink("saved/answers", "setup.cfg");
    WriteSettings();
    EXPECT_TRUE(fs::is_symlink("setup.cfg"));
    EXPECT_EQ(support::ReadFile("saved/answers").substr(0, 3), "1\r\n");
    // The save through the link leaves nothing beside the target in its directory either.
    EXPECT_EQ(std::distance(fs::directory_iterator("saved"), fs::directory_iterator()), 1);

    if (geteuid() != 0) return;  // only root can make a link of another user
    // lchown changes the owner of the link itself, where chown would follow it and change
    // saved/answers.
    ASSERT_EQ(lchown("setup.cfg", 65534, 65534), 0);
    // Back to 0 while UserFlag is still true, so a save that followed the link would show as a 1
    // in the target.
    support::WriteFile("saved/answers", "0\r\n");
    WriteSettings();
    EXPECT_FALSE(fs::is_symlink("setup.cfg"));
    EXPECT_EQ(support::ReadFile("setup.cfg").substr(0, 3), "1\r\n");
    EXPECT_EQ(support::ReadFile("saved/answers"), "0\r\n");
}

TEST(SettingText, EachSelectorNamesItsSetting) {
    SetupSettings = SetupSettingsRecord{};
    SetupSettings.UserFlag = true;
    const struct {
        char selector;
        StringRef field;
    } fields[] = {
        {'2', SetupSettings.InlineTool},   {'3', SetupSettings.Compiler},   {'4', SetupSettings.CompilerOptions},
        {'5', SetupSettings.CopyCommand},  {'6', SetupSettings.TreeCopyCommand}, {'7', SetupSettings.BaseDir},
        {'8', SetupSettings.DistDir},      {'9', SetupSettings.BinDir},     {'a', SetupSettings.LibDir},
        {'b', SetupSettings.ManualCommand}, {'c', SetupSettings.SearchTool}, {'d', SetupSettings.IncludeDir},
        {'e', SetupSettings.Pager},
    };
    // All fields are filled before the first selector is asked for, so a selector that picks
    // another field returns that field's text and fails.
    for (const auto& f : fields) Set(f.field, std::string("value of ") + f.selector);
    LineString text;
    for (const auto& f : fields) {
        SettingText(f.selector, text);
        EXPECT_EQ(Of(text), std::string("value of ") + f.selector);
    }
    // The flag comes out as a digit with a blank behind it, unlike the text settings, which come
    // out exactly as stored.
    SettingText('1', text);
    EXPECT_EQ(Of(text), "1 ");
    SetupSettings.UserFlag = false;
    SettingText('1', text);
    EXPECT_EQ(Of(text), "0 ");
    // The buffer still holds "0 " on the first pass, so an unknown selector has to empty it and
    // not merely leave it alone. 'A' and 'B' are unknown although 'a' and 'b' are selectors.
    for (char other : {'0', 'f', 'z', 'A', 'B', '\xF5', ' '}) {
        SettingText(other, text);
        EXPECT_EQ(Of(text), "") << other;
    }
}

TEST(SettingDefaults, FollowTheBaseDirectoryAndTheInterpreter) {
    SetupSettings = SetupSettingsRecord{};
    // BaseDir must be set before the call, as the four directories are built from it.
    Set(SetupSettings.BaseDir, "C:\\SUITE");
    SetDefaultSettings();
    EXPECT_EQ(Of(SetupSettings.DistDir), "C:\\SUITE\\dist");
    EXPECT_EQ(Of(SetupSettings.BinDir), "C:\\SUITE\\bin");
    EXPECT_EQ(Of(SetupSettings.LibDir), "C:\\SUITE\\lib");
    EXPECT_EQ(Of(SetupSettings.IncludeDir), "C:\\SUITE\\include");
    EXPECT_EQ(Of(SetupSettings.CompilerOptions), "/$g+ $(DFLAG) /u$(LIB) /o$(LIB) /i$(INCLUDE)");
    EXPECT_EQ(Of(SetupSettings.CopyCommand), "copy");
    EXPECT_EQ(Of(SetupSettings.TreeCopyCommand), "echo v|xcopy /s/e");
    // The record still holds the commands of the first call, so this also shows that
    // SetDefaultSettings replaces values already there and does not just fill empty ones.
    SetupSettings.Has4DOS = true;
    SetDefaultSettings();
    EXPECT_EQ(Of(SetupSettings.CopyCommand), "copy /u");
    EXPECT_EQ(Of(SetupSettings.TreeCopyCommand), "copy /s/u");
}

}  // namespace
