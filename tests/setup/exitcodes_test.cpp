// Every exit code of setup's table, each with the report that names its cause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/distribution.h"

namespace {

using namespace setup_test;

class ExitCodesTest : public ::testing::Test {
protected:
    // A quiet run over saved answers that name the distribution's own bin.
    support::RunResult Quiet(const std::vector<std::string>& env = {}) {
        support::WriteFile((dist_ / "setup.cfg").string(),
                           "0\r\ni\r\nt\r\no\r\nb\r\nd\r\n" + DosForm(dist_ / "bin") + "\r\nl\r\ni\r\n");
        return dist_.Setup({"-q"}, "", env);
    }
    Distribution dist_;
};

struct CommandLineCase {
    std::vector<std::string> args;
    int code;
    const char* report;
};

TEST_F(ExitCodesTest, CommandLine) {
    const CommandLineCase cases[] = {
        {{"-?"}, 0, "installs the tools"},
        {{"--help", "-Z"}, 0, "installs the tools"},
        {{"-Z"}, 1, "setup: Invalid command line."},
        {{"--nonsense"}, 1, "setup: Unknown or ambiguous long option"},
        {{"-C", "a", "-C", "b"}, 1, "setup: Invalid command line."},
        {{"extra"}, 2, "setup: Invalid command line."},
        {{"-C"}, 2, "setup: Invalid command line."},
        {{"--config="}, 2, "setup: Invalid command line."},
        {{"-C", "missing.cfg"}, 3, "setup: File not found: missing.cfg"},
        {{"-Q"}, 3, "setup: File not found: setup.cfg"},
    };
    for (const CommandLineCase& c : cases) {
        auto result = dist_.Setup(c.args);
        EXPECT_EQ(result.ExitCode, c.code) << c.args[0];
        EXPECT_NE((result.Out + result.Err).find(c.report), std::string::npos) << c.args[0] << result.Err;
    }
}

TEST_F(ExitCodesTest, DistributionIncomplete) {
    fs::remove_all(dist_ / "units");
    fs::rename(dist_ / "bin", dist_ / "tools");  // the database is read from tools as well
    std::string program = (dist_.Outside("setup")).string();
    fs::copy_file(dist_ / "tools/setup", program);
    auto result = dist_.Setup({}, "", {}, program);
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_NE(result.Err.find("setup: units is missing or cannot be created."), std::string::npos) << result.Err;

    fs::remove_all(dist_ / "install");
    result = dist_.Setup({}, "", {}, program);
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_NE(result.Err.find("setup: install is missing"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find("Looking at this machine"), std::string::npos);
}

TEST_F(ExitCodesTest, UnreadableSettingsEndTheQuietRun) {
    support::WriteFile((dist_ / "setup.cfg").string(), "yes\r\n");
    auto result = dist_.Setup({"-Q"});
    EXPECT_EQ(result.ExitCode, 4);
    EXPECT_NE(result.Err.find("setup: Error reading the input setup.cfg"), std::string::npos) << result.Err;
    EXPECT_FALSE(fs::exists(dist_ / "units/config"));
    // Without QUIET or CONFIG the dialogue goes on from the defaults.
    result = dist_.Setup({}, Lines({"", "", "", "", "", "", "", ""}));
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
}

// A Linux session sets neither TEMP nor TMP, yet has a directory for
// temporary files, TMPDIR or else /tmp: setup finds it as TEMP and does not
// warn.
TEST_F(ExitCodesTest, TheHostsTemporaryDirectoryIsNoMissingOne) {
    for (const char* tmpdir : {"TMPDIR=", "TMPDIR=/var/tmp"}) {
        auto result = Quiet({"TEMP=", tmpdir});
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ((result.Out + result.Err).find("Neither TMP nor TEMP"), std::string::npos) << result.Err;
    }
}

TEST_F(ExitCodesTest, MissingTemplateLeavesAnEmptyTarget) {
    fs::remove(dist_ / "install/man.in");
    support::WriteFile((dist_ / "bin/man.bat").string(), "old");
    auto result = Quiet();
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_NE(result.Err.find("setup: Cannot open install/man.in."), std::string::npos) << result.Err;
    EXPECT_TRUE(fs::exists(dist_ / "bin/locate.bat"));
    EXPECT_EQ(support::ReadFile((dist_ / "bin/man.bak").string()), "old");
    EXPECT_EQ(support::ReadFile((dist_ / "bin/man.bat").string()), "");
    EXPECT_NE(result.Err.find("Writing " + (dist_ / "bin").string() + "/man.bat"), std::string::npos);
}

TEST_F(ExitCodesTest, TargetThatCannotBeCreated) {
    fs::remove_all(dist_ / "units");
    support::WriteFile((dist_ / "units").string(), "a file, not a directory");
    auto result = Quiet();
    EXPECT_EQ(result.ExitCode, 4);
    EXPECT_NE(result.Err.find("setup: units/config is missing or cannot be created."), std::string::npos)
        << result.Err;
}

TEST_F(ExitCodesTest, TemplateThatCannotBeRead) {
    // A file that opens but whose first block cannot be read.
    fs::remove(dist_ / "install/config.in");
    fs::create_symlink("/proc/self/mem", dist_ / "install/config.in");
    auto result = Quiet();
    EXPECT_EQ(result.ExitCode, 4);
    EXPECT_NE(result.Err.find("setup: Error reading the input install/config.in"), std::string::npos) << result.Err;
}

TEST_F(ExitCodesTest, TargetCutShortByAFullDisk) {
    support::WriteFile((dist_ / "units/config").string(), "the earlier configuration");
    support::WriteFile(dist_.Outside("setup.cfg").string(),
                       "0\r\ni\r\nt\r\no\r\nb\r\nd\r\n" + DosForm(dist_ / "bin") + "\r\nl\r\ni\r\n");
    // One block: the configuration does not fit.
    auto result = dist_.Limited(1, "exec bin/setup -q -c " + dist_.Outside("setup.cfg").string());
    EXPECT_EQ(result.ExitCode, 4);
    EXPECT_NE(result.Err.find("setup: Error writing units/config;"), std::string::npos) << result.Err;
    EXPECT_EQ(support::ReadFile((dist_ / "units/config.bak").string()), "the earlier configuration");
    EXPECT_LE(fs::file_size(dist_ / "units/config"), 1024u);  // one block of the limit
}

TEST_F(ExitCodesTest, SettingsThatCannotBeSavedKeepTheEarlierFile) {
    support::WriteFile((dist_ / "setup.cfg").string(), "0\r\nthe earlier answers\r\n");
    // Options longer than the one block the limit lets a file have.
    std::string options(300, 'o');
    support::WriteFile(dist_.Outside("answers").string(), Lines({"", "", "", "", "", options, options, ""}));
    auto result = dist_.Limited(1, "exec bin/setup < " + dist_.Outside("answers").string());
    EXPECT_NE(result.Err.find("\nsetup: Error writing setup.cfg;"), std::string::npos) << result.Err;
    EXPECT_EQ(support::ReadFile((dist_ / "setup.cfg").string()), "0\r\nthe earlier answers\r\n");
    for (const auto& entry : fs::directory_iterator(dist_.Root()))
        EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
    // The run went on to the templates, whose target does not fit either.
    EXPECT_EQ(result.ExitCode, 4);
}

TEST_F(ExitCodesTest, BackupThatCannotBeMade) {
    fs::create_directories(dist_ / "units/config.bak/inside");
    support::WriteFile((dist_ / "units/config").string(), "old");
    auto result = Quiet();
    EXPECT_EQ(result.ExitCode, 5);
    EXPECT_NE(result.Err.find("setup: Cannot rename the old file to units/config.bak."), std::string::npos)
        << result.Err;
    EXPECT_EQ(support::ReadFile((dist_ / "units/config").string()), "old");
}

TEST_F(ExitCodesTest, BatchFilesSkippedWithoutTheProgramsDirectory) {
    support::WriteFile((dist_ / "setup.cfg").string(),
                       "0\r\ni\r\nt\r\no\r\nb\r\nd\r\n" + dist_.Outside("none").string() + "\r\nl\r\ni\r\n");
    auto result = dist_.Setup({"-Q"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_TRUE(fs::exists(dist_ / "units/config"));
    EXPECT_EQ(result.Err.find(".bat"), std::string::npos) << result.Err;
}

// A programs directory that names a directory but not one the batch files
// names can extend (a root, a trailing backslash): they are not written, the
// run says so and ends with 4 once the rest is done.
TEST_F(ExitCodesTest, ProgramsDirectoryRefusedForTheBatchFiles) {
    for (const std::string& bin : {DosForm(dist_ / "bin") + "\\", std::string("C:\\")}) {
        support::WriteFile((dist_ / "setup.cfg").string(), "0\r\ni\r\nt\r\no\r\nb\r\nd\r\n" + bin + "\r\nl\r\ni\r\n");
        fs::remove(dist_ / "units/config");
        auto result = dist_.Setup({"-Q"});
        EXPECT_EQ(result.ExitCode, 4) << result.Err;
        EXPECT_TRUE(fs::exists(dist_ / "units/config"));
        // Named as the host names the directory.
        std::string shown = bin == "C:\\" ? std::string("/") : (dist_ / "bin").string() + "/";
        EXPECT_NE(result.Err.find("setup: LOCATE.BAT and MAN.BAT were not written: " + shown +
                                  " is no directory they can go in.\n"),
                  std::string::npos)
            << result.Err;
        EXPECT_FALSE(fs::exists(dist_ / "bin/man.bat"));
    }
}

// A setup.cfg that is a directory cannot be made: that is message 16, not a
// failed write, and the directory stays as it was.
TEST_F(ExitCodesTest, SettingsFileThatIsADirectory) {
    fs::create_directories(dist_ / "setup.cfg/inside");
    auto result = dist_.Setup({}, Lines({"", "", "", "", "", "", "", ""}));
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Err.find("Saving the answers in SETUP.CFG...\nsetup: setup.cfg is missing or cannot be created.\n"),
              std::string::npos)
        << result.Err;
    EXPECT_EQ(result.Err.find("Error writing"), std::string::npos) << result.Err;
    EXPECT_TRUE(fs::is_directory(dist_ / "setup.cfg/inside"));
    for (const auto& entry : fs::directory_iterator(dist_.Root()))
        EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
}

}  // namespace
