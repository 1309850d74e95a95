// setup run by root into a directory another user may write, where that
// user has planted links under the names the installation writes: each is
// replaced by the installed file, never followed, so root's own files stay
// as they were and no file appears where the user chose; a move deletes a
// source only once its copy is in place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "setup/distribution.h"
#include "support/otheruser.h"

namespace {

using namespace setup_test;

TEST(SetupHostile, PlantedLinksInTheTargetAreReplacedNotFollowed) {
    support::OtherUser other;
    REQUIRE_OTHER_USER(other);
    for (const char* action : {"c", "m"}) {
        Distribution dist;
        std::vector<std::string> binFiles = Distribution::Files(dist / "bin");
        fs::path tools = dist.Outside("tools");
        fs::path kept = dist.Outside("keep.txt");
        fs::path planted = dist.Outside("new.planted");
        fs::create_directory(tools);
        ASSERT_EQ(chown(tools.c_str(), other.Uid, other.Gid), 0);
        support::WriteFile(kept.string(), "root's own\n");
        chmod(kept.c_str(), 0600);
        fs::create_symlink(kept, tools / "man.ini");
        fs::create_symlink(planted, tools / "prettify");
        for (const char* name : {"man.ini", "prettify"})
            ASSERT_EQ(lchown((tools / name).c_str(), other.Uid, other.Gid), 0);
        auto result = dist.Setup({}, Lines({tools.string(), action, "", "", "", "", "", "", ""}));
        EXPECT_EQ(result.ExitCode, 0) << action << result.Err;
        EXPECT_EQ(support::ReadFile(kept.string()), "root's own\n") << action;
        struct stat info;
        ASSERT_EQ(stat(kept.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << action;
        EXPECT_FALSE(fs::exists(fs::symlink_status(planted))) << action;
        for (const char* name : {"man.ini", "prettify"}) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tools / name))) << action << " " << name;
            std::string source = (dist / (std::string("bin/") + name)).string();
            if (std::string(action) == "c")
                EXPECT_EQ(support::ReadFile((tools / name).string()), support::ReadFile(source)) << name;
        }
        EXPECT_EQ(Distribution::Files(tools).size(), binFiles.size() + 2) << action;  // and the batch files
        // No temporary file of the copy is left.
        for (const auto& entry : fs::directory_iterator(tools))
            EXPECT_EQ(entry.path().filename().string().rfind(".copy", 0), std::string::npos) << entry.path();
    }
}

}  // namespace
