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
        support::InstallPrettify(scratch_, "begin\r\nend\r\n###\r\n");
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

// A name the shell's * hands over is a file, never a filter, a capture or
// a response file: with and without "--", with -C, -W and one file.
TEST_F(Hostile, AFileNamedAsAFilterRunsNoCommand) {
    const std::string planted = ":Ctouch PWNED;.pas";
    for (const std::string& name : {planted, std::string("@list.pas"), std::string("a.pas")})
        support::WriteFile(work_ + "/" + name, "begin end.\r\n");
    support::WriteFile(work_ + "/list.pas", "-W\r\n");
    if (support::FindOtherUser(other_))
        for (const std::string& name : {planted, std::string("@list.pas")}) GiveAway(work_ + "/" + name);
    struct Run {
        std::string command;
        int code;
    } runs[] = {
        {tool_ + " -C *.pas", 5},
        {tool_ + " -C -- *.pas", 5},
        {tool_ + " -W *.pas", 0},
        {tool_ + " -W -- *.pas", 0},
        {tool_ + " ':Ctouch PWNED;.pas' out.pas", 0},
    };
    for (const Run& run : runs) {
        support::RunResult result = Shell(run.command);
        EXPECT_EQ(result.ExitCode, run.code) << run.command << result.Err;
        EXPECT_FALSE(support::FileExists(work_ + "/PWNED")) << run.command;
        EXPECT_EQ(support::ReadFile(work_ + "/list.pas"), "-W\r\n") << run.command;
        // (" -W ", not "-W": the scratch directory's random name may hold that.)
        bool written = run.command.find(" -W ") != std::string::npos;
        EXPECT_EQ(support::ReadFile(work_ + "/a.pas"), written ? "BEGIN END.\r\n" : "begin end.\r\n") << run.command;
        support::WriteFile(work_ + "/a.pas", "begin end.\r\n");
    }
    // Each was rewritten as the file it is.
    EXPECT_EQ(support::ReadFile(work_ + "/" + planted), "BEGIN END.\r\n");
    EXPECT_EQ(support::ReadFile(work_ + "/@list.pas"), "BEGIN END.\r\n");
    EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), "BEGIN END.\r\n");
}

// A link another user planted to a private file of root's: whatever the
// run does with it, the other user can read no text of the private file
// (the new file in the link's place gets no permission the file read
// lacked), and the private file stays as it was.
TEST_F(Hostile, APlantedLinkToAPrivateFilePublishesNothing) {
    REQUIRE_OTHER_USER(other_);
    std::string secret = scratch_ / "secret.txt";
    support::WriteFile(secret, "begin secret end.\r\n");
    chmod(secret.c_str(), 0600);
    GiveAway(work_);
    for (const std::string& command : {tool_ + " x.pas x.pas", tool_ + " -W x.pas", tool_ + " -W ."}) {
        fs::remove(work_ + "/x.pas");
        fs::create_symlink(secret, work_ + "/x.pas");
        GiveAway(work_ + "/x.pas");
        support::RunResult run = Shell("umask 022; " + command);
        EXPECT_EQ(support::ReadFile(secret), "begin secret end.\r\n") << command;
        struct stat info;
        ASSERT_EQ(stat(secret.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << command;
        ASSERT_EQ(lstat((work_ + "/x.pas").c_str(), &info), 0) << command;
        if (S_ISREG(info.st_mode)) EXPECT_EQ(info.st_mode & 077, 0u) << command << " published it";
        for (const std::string& name : support::TempFiles(work_)) {
            ASSERT_EQ(stat((work_ + "/" + name).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 077, 0u) << command << " left " << name;
        }
    }
}

}  // namespace
