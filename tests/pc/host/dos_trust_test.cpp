// Which found files the tools believe: their own user's or root's, not
// writable by others, and in the current directory only when that directory
// is as safe; anyone else's file, or a link of theirs, is passed over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "paths.h"
#include "pc/trust.h"
#include "support/otheruser.h"
#include "support/run.h"

namespace {

class Trust : public ::testing::Test {
protected:
    void SetUp() override {
        chmod(scratch_.Path().c_str(), 0755);
        support::WriteFile(file_, "1 text\n");
        chmod(file_.c_str(), 0644);
    }
    bool Trusted(const std::string& hostPath) const { return dos::TrustedFile(DosPath(hostPath).c_str()); }

    support::ScratchDir scratch_;
    std::string file_ = scratch_ / "tools.ini";
};

TEST_F(Trust, OwnFileThatOthersCannotWrite) {
    EXPECT_TRUE(Trusted(file_));
    chmod(file_.c_str(), 0664);  // the group's writing is the owner's choice
    EXPECT_TRUE(Trusted(file_));
    chmod(file_.c_str(), 0646);
    EXPECT_FALSE(Trusted(file_));
    EXPECT_FALSE(Trusted(scratch_ / "missing.ini"));
    EXPECT_FALSE(Trusted(scratch_.Path()));  // a directory is no text
}

TEST_F(Trust, TheCurrentDirectoryCountsForARelativeName) {
    std::string saved = std::filesystem::current_path();
    ASSERT_EQ(chdir(scratch_.Path().c_str()), 0);
    EXPECT_TRUE(dos::TrustedFile("tools.ini"));
    chmod(scratch_.Path().c_str(), 01777);  // a shared directory such as /tmp
    EXPECT_FALSE(dos::TrustedFile("tools.ini"));
    EXPECT_TRUE(Trusted(file_));  // named absolutely, the file alone counts
    ASSERT_EQ(chdir(saved.c_str()), 0);
}

TEST_F(Trust, AnotherUsersFileOrLinkIsPassedOver) {
    support::OtherUser other;
    REQUIRE_OTHER_USER(other);
    ASSERT_EQ(chown(file_.c_str(), other.Uid, other.Gid), 0);
    EXPECT_FALSE(Trusted(file_));
    ASSERT_EQ(chown(file_.c_str(), 0, 0), 0);
    std::string link = scratch_ / "tools.033";
    ASSERT_EQ(symlink(file_.c_str(), link.c_str()), 0);
    EXPECT_TRUE(Trusted(link));
    ASSERT_EQ(lchown(link.c_str(), other.Uid, other.Gid), 0);
    EXPECT_FALSE(Trusted(link));
}

}  // namespace
