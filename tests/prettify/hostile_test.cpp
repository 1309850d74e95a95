// prettify run by root in a directory a hostile local user owns or may
// write: what that user plants there (a message database, a file whose name
// is a filter, a link to a private file) can neither change what the tool
// says, nor run a command, nor publish what it reads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/otheruser.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        chmod(scratch_.Path().c_str(), 0755);
        fs::create_directory(scratch_ / "bin");
        fs::copy_file(support::ToolPath("prettify"), tool_);
        fs::copy_file(support::ToolPath("tools.ini"), scratch_ / "bin/tools.ini");
        support::WriteFile(scratch_ / "bin/prettify.ini", "begin\r\nend\r\n###\r\n");
        fs::create_directory(work_);
        chmod(work_.c_str(), 0777);
    }

    support::RunResult Shell(const std::string& command, std::vector<std::string> env = {}) {
        return support::RunShell(command, work_, std::move(env));
    }

    // Hands a path to the other user, as if they had made it.
    void GiveAway(const std::string& path) { ASSERT_EQ(lchown(path.c_str(), other_.Uid, other_.Gid), 0); }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
    std::string work_ = scratch_ / "work";
    support::OtherUser other_;
};

// Every common message says PLANTED (messages are found by position).
std::string PlantedDatabase() {
    std::string text;
    for (int n = 0; n < 40; ++n) text += "(all) PLANTED $\r\n";
    return text;
}

TEST_F(Hostile, ADatabaseOthersMayWriteIsPassedOver) {
    // In the current directory, which others may write, and in a PATH
    // directory, writable by all: the country has no database of its own,
    // so either would be used for it.
    fs::create_directory(scratch_ / "path");
    for (const std::string& planted : {work_ + "/tools.033", scratch_ / "path/tools.033"}) {
        support::WriteFile(planted, PlantedDatabase());
        chmod(planted.c_str(), 0666);
    }
    support::RunResult run =
        Shell(tool_ + " missing.pas", {"LANG=fr_FR.UTF-8", "PATH=" + (scratch_ / "path") + ":/usr/bin:/bin"});
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_EQ(run.Out.find("PLANTED"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err.find("PLANTED"), std::string::npos) << run.Err;
}

TEST_F(Hostile, AnotherUsersDatabaseIsPassedOver) {
    REQUIRE_OTHER_USER(other_);
    // Even in a directory of the user's own, where the file may not be
    // written by others: it is theirs.
    std::string own = scratch_ / "theirs";
    fs::create_directory(own);
    chmod(own.c_str(), 0755);
    GiveAway(own);
    for (const std::string& planted : {own + "/tools.033", own + "/tools.044"}) {
        support::WriteFile(planted, PlantedDatabase());
        chmod(planted.c_str(), 0644);
        GiveAway(planted);
    }
    for (const char* lang : {"LANG=fr_FR.UTF-8", "LANG=en_GB.UTF-8"}) {
        support::RunResult run =
            support::RunShell(tool_ + " missing.pas", own, {lang, "PATH=" + own + ":/usr/bin:/bin"});
        EXPECT_EQ(run.ExitCode, 3) << lang;
        EXPECT_EQ(run.Out.find("PLANTED"), std::string::npos) << lang << run.Out;
        EXPECT_EQ(run.Err.find("PLANTED"), std::string::npos) << lang << run.Err;
    }
}

}  // namespace
