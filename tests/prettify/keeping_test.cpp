// What a replacement keeps on the host besides the text: the old file's ACL
// and extended attributes, in place and with -W; an edit another program
// saved while the file was being rewritten (the file is left alone, exit 4);
// the file read's privacy in a new output; and the shell's own open file
// when the output names it (/dev/stdout), which is written, not replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class PrettifyKeeping : public ::testing::Test {
protected:
    void SetUp() override {
        chmod(scratch_.Path().c_str(), 0755);
        support::InstallPrettify(scratch_, "begin\r\nend\r\n###\r\n");
        fs::create_directory(work_);
        support::WriteFile(source_, "begin end.\r\n");
    }

    support::RunResult Shell(const std::string& command, std::vector<std::string> env = {}) {
        return support::RunShell(command, work_, std::move(env));
    }

    static mode_t Mode(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    // The ACL and the user's attributes of the file, as the tools print them.
    std::string Attributes() {
        support::RunResult acl = Shell("getfacl -p --omit-header s.pas");
        support::RunResult attributes = Shell("getfattr -d -m '^user\\.' s.pas | tail -n +2");
        return acl.Out + attributes.Out;
    }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
    std::string work_ = scratch_ / "work";
    std::string source_ = work_ + "/s.pas";
    const std::string rewritten_ = "BEGIN END.\r\n";
};

TEST_F(PrettifyKeeping, TheACLAndTheExtendedAttributesStay) {
    // Someone else may read and write the file; the group only read it.
    chmod(source_.c_str(), 0640);
    if (Shell("setfacl -m u:65534:rw s.pas && setfattr -n user.origin -v kept "
              "s.pas")
            .ExitCode != 0)
        GTEST_SKIP() << "no ACLs or extended attributes here";
    // A default ACL of the directory that the new file would inherit.
    Shell("setfacl -d -m u:65534:r .");
    std::string before = Attributes();
    ASSERT_NE(before.find("user:nobody:rw-"), std::string::npos) << before;
    ASSERT_NE(before.find("mask::rw-"), std::string::npos) << before;
    ASSERT_NE(before.find("user.origin=\"kept\""), std::string::npos) << before;
    for (const std::string& command : {tool_ + " s.pas s.pas", tool_ + " -W s.pas"}) {
        support::WriteFile(source_, "begin end.\r\n");
        support::RunResult run = Shell(command);
        EXPECT_EQ(run.ExitCode, 0) << command << run.Err;
        EXPECT_EQ(support::ReadFile(source_), rewritten_) << command;
        EXPECT_EQ(Attributes(), before) << command;
        EXPECT_EQ(Mode(source_), 0660u) << command;  // the mask stands in the group's bits
    }
    // A file without an ACL gets none from the directory's default.
    Shell("setfacl -b s.pas");
    support::WriteFile(source_, "begin end.\r\n");
    before = Attributes();
    support::RunResult run = Shell(tool_ + " -W s.pas");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Attributes(), before);
}

// The named moment is the replacement itself: the file has been read and the
// new one written. An editor's save then (a new file renamed over the name)
// and an append (the same file, longer) are both kept, and the run ends with 4.
TEST_F(PrettifyKeeping, AnEditSavedWhileTheFileIsRewrittenIsKept) {
    struct Edit {
        const char* how;
        std::string command;
    } edits[] = {
        {"saved", "printf 'begin edited end.\\r\\n' > e.new && mv e.new s.pas"},
        {"appended", "printf 'begin edited end.\\r\\n' >> s.pas"},
    };
    for (const Edit& edit : edits) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"s.pas", "s.pas"}, std::vector<std::string>{"-W", "s.pas"}}) {
            support::WriteFile(source_, "begin end.\r\n");
            support::RunOptions options;
            options.Cwd = work_;
            options.Env = {"PC_RAISE=19:replace bx="};
            std::string edited;
            support::RunResult run = support::RunWithPause(tool_, args, options, [&] {
                Shell(edit.command);
                edited = support::ReadFile(source_);
            });
            std::string label = std::string(edit.how) + " " + args[0];
            EXPECT_EQ(run.ExitCode, 4) << label << run.Err;
            EXPECT_NE(run.Err.find("s.pas changed while being rewritten; it was left as it is."), std::string::npos)
                << label << run.Err;
            EXPECT_EQ(support::ReadFile(source_), edited) << label;
            EXPECT_NE(edited.find("edited"), std::string::npos) << label;
            if (args[0] == "-W") EXPECT_EQ(support::TempFiles(work_), std::vector<std::string>{}) << label;
            for (const std::string& name : support::TempFiles(work_)) fs::remove(work_ + "/" + name);
        }
    }
}

TEST_F(PrettifyKeeping, ANewOutputIsNoMorePublicThanTheFileRead) {
    chmod(source_.c_str(), 0600);
    support::RunResult run = Shell("umask 022; " + tool_ + " s.pas new.pas");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Mode(work_ + "/new.pas"), 0600u);
    // From a pipe, a new file's mode is the usual one.
    run = Shell("umask 022; cat s.pas | " + tool_ + " - piped.pas");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Mode(work_ + "/piped.pas"), 0644u);
}

TEST_F(PrettifyKeeping, TheShellsOwnOpenFileIsWrittenThroughItsHandle) {
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        support::RunResult run = Shell("echo header > f; " + tool_ + " s.pas " + name + " >> f");
        EXPECT_EQ(run.ExitCode, 0) << name << run.Err;
        EXPECT_EQ(support::ReadFile(work_ + "/f"), "header\n" + rewritten_) << name;
    }
    support::RunResult run = Shell("echo header > f; " + tool_ + " s.pas /dev/stderr 2>> f");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/f"), "header\n" + rewritten_);
    EXPECT_EQ(support::TempFiles(work_), std::vector<std::string>{});
}

}  // namespace
