// setup.cfg saved anew on the host keeps the old file's ACL and extended
// attributes, as every replacement does, and answers another run saved in
// the meantime are left as they are.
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

// The named moment is the replacement: the new setup.cfg is written. Another
// run's answers saved then stay, setup says so, and it ends with 4.
TEST(SetupKeeping, AnswersSavedMeanwhileAreKept) {
    Distribution dist;
    std::string cfg = (dist / "setup.cfg").string();
    support::WriteFile(cfg, "0\r\nthe earlier answers\r\n");
    std::string answers = dist.Outside("answers").string();
    support::WriteFile(answers, Lines({"", "", "", "", "", "", "", ""}));
    support::RunOptions options;
    options.Cwd = dist.Root().string();
    options.Unset = {"COMSPEC", "PC_4DOS", "TMP"};
    options.Env = {"PATH=/usr/bin:/bin", "TEMP=" + dist.Outside("").string(), "PC_RAISE=19:replace bx="};
    support::RunResult run = support::RunWithPause("/bin/sh", {"-c", "exec bin/setup < " + answers}, options,
                                                   [&] { support::WriteFile(cfg, "another run's answers\r\n"); });
    EXPECT_EQ(run.ExitCode, 4) << run.Err;
    EXPECT_NE(run.Err.find("setup: setup.cfg changed while being rewritten; it was left as it is."),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(support::ReadFile(cfg), "another run's answers\r\n");
    for (const auto& entry : fs::directory_iterator(dist.Root()))
        EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
}

}  // namespace
