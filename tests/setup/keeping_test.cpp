// setup.cfg saved anew on the host keeps the old file's ACL and extended
// attributes, as every replacement does.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "setup/distribution.h"

namespace {

using namespace setup_test;

TEST(SetupKeeping, SavedAnswersKeepTheACLAndTheExtendedAttributes) {
    Distribution dist;
    std::string cfg = (dist / "setup.cfg").string();
    support::WriteFile(cfg, "0\r\nthe earlier answers\r\n");
    chmod(cfg.c_str(), 0640);
    std::string root = dist.Root().string();
    if (support::RunShell("setfacl -m u:65534:rw setup.cfg && setfattr -n "
                          "user.origin -v kept setup.cfg",
                          root)
            .ExitCode != 0)
        GTEST_SKIP() << "no ACLs or extended attributes here";
    auto attributes = [&] {
        return support::RunShell(
                   "getfacl -p --omit-header setup.cfg; getfattr -d "
                   "-m '^user\\.' setup.cfg | tail -n +2",
                   root)
            .Out;
    };
    std::string before = attributes();
    ASSERT_NE(before.find("user:nobody:rw-"), std::string::npos) << before;
    auto result = dist.Setup({}, Lines({"", "", "", "", "", "", "", ""}));
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(support::ReadFile(cfg), "0\r\nthe earlier answers\r\n");
    EXPECT_EQ(attributes(), before);
}

}  // namespace
