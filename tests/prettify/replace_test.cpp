// prettify's named output as the host's users meet it: the new file takes the
// old one's permissions, the user's own link is followed and kept, anyone
// else's is replaced and never followed, a new file swapped for a link is
// never written through nor put in place, a device is written directly, a
// signal leaves either the old output or the new one and no temporary file,
// and the messages name the directory and the file that keeps a result.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class PrettifyReplace : public ::testing::Test {
protected:
    void SetUp() override {
        chmod(scratch_.Path().c_str(), 0755);
        support::InstallPrettify(scratch_, "begin\r\nend\r\n###\r\n");
        fs::create_directory(work_);
        chmod(work_.c_str(), 0777);
        support::WriteFile(work_ + "/s.pas", "begin end.\r\n");
    }

    support::RunResult Shell(const std::string& command, std::vector<std::string> env = {}) {
        return support::RunShell(command, work_, std::move(env));
    }

    static mode_t Mode(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
    std::string work_ = scratch_ / "work";
    const std::string rewritten_ = "BEGIN END.\r\n";
};

TEST_F(PrettifyReplace, TheNewFileKeepsTheOldOnesPermissions) {
    for (mode_t mode : {0600, 0640, 0755}) {
        chmod((work_ + "/s.pas").c_str(), mode);
        support::RunResult run = Shell("umask 022; " + tool_ + " s.pas s.pas");
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(support::ReadFile(work_ + "/s.pas"), rewritten_);
        EXPECT_EQ(Mode(work_ + "/s.pas"), mode);
        support::WriteFile(work_ + "/s.pas", "begin end.\r\n");
    }
    // A new output gets the usual mode of a new file.
    support::RunResult run = Shell("umask 022; " + tool_ + " s.pas new.pas");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Mode(work_ + "/new.pas"), 0644u);
    // While it is written, the new file is its owner's alone: a private
    // file's contents never show in a file others may read.
    chmod((work_ + "/s.pas").c_str(), 0600);
    support::RunOptions options;
    options.Cwd = work_;
    options.Env = {"PC_RAISE=19:int21 ah=40"};
    mode_t whileWritten = 0;
    run = support::RunWithPause(tool_, {"s.pas", "s.pas"}, options, [&] {
        std::vector<std::string> temporary = support::TempFiles(work_);
        ASSERT_EQ(temporary.size(), 1u);
        whileWritten = Mode(work_ + "/" + temporary[0]);
    });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(whileWritten, 0600u);
    EXPECT_EQ(Mode(work_ + "/s.pas"), 0600u);
}

// Root rewriting a user's file leaves it that user's.
TEST_F(PrettifyReplace, RootKeepsTheOldFilesOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    support::WriteFile(work_ + "/out.pas", "old");
    ASSERT_EQ(chown((work_ + "/out.pas").c_str(), 65534, 65534), 0);
    chmod((work_ + "/out.pas").c_str(), 0640);
    support::RunResult run = Shell(tool_ + " s.pas out.pas");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    struct stat info;
    ASSERT_EQ(stat((work_ + "/out.pas").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), rewritten_);
}

TEST_F(PrettifyReplace, TheUsersOwnLinkIsFollowedAndKept) {
    fs::create_directory(work_ + "/real");
    support::WriteFile(work_ + "/real/target.pas", "old");
    chmod((work_ + "/real/target.pas").c_str(), 0600);
    fs::create_symlink("real/target.pas", work_ + "/step.pas");
    fs::create_symlink("step.pas", work_ + "/link.pas");
    support::RunResult run = Shell(tool_ + " s.pas link.pas");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(fs::is_symlink(work_ + "/link.pas"));
    EXPECT_TRUE(fs::is_symlink(work_ + "/step.pas"));
    EXPECT_EQ(support::ReadFile(work_ + "/real/target.pas"), rewritten_);
    EXPECT_EQ(Mode(work_ + "/real/target.pas"), 0600u);
    EXPECT_EQ(support::TempFiles(work_), std::vector<std::string>{});
    EXPECT_EQ(support::TempFiles(work_ + "/real"), std::vector<std::string>{});
}

// As root the link is given to another user: such a link, planted in a
// directory root writes in, is replaced by the result and never followed.
TEST_F(PrettifyReplace, AnotherUsersLinkIsReplacedAndNeverFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    // A read-only victim, which a followed link would have refused.
    support::WriteFile(work_ + "/victim", "precious");
    chmod((work_ + "/victim").c_str(), 0444);
    fs::create_symlink(work_ + "/victim", work_ + "/out.pas");
    ASSERT_EQ(lchown((work_ + "/out.pas").c_str(), 65534, 65534), 0);
    support::RunResult run = Shell(tool_ + " s.pas out.pas");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(work_ + "/out.pas"));
    EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), rewritten_);
}

// The tool stops (SIGSTOP at a named moment) while its new file is open; the
// test then swaps that file's name for a link to another file and lets it go
// on. The rest of the result goes into the file the tool created, the link is
// never written through, and the name that no longer is that file is not put
// in the output's place.
TEST_F(PrettifyReplace, ANewFileSwappedForALinkIsNeverWrittenNorPutInPlace) {
    support::WriteFile(work_ + "/victim", "precious");
    support::WriteFile(work_ + "/out.pas", "old");
    for (const std::string moment : {"int21 ah=40", "replace bx="}) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(work_.c_str()) != 0) _exit(126);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            setenv("PC_RAISE", ("19:" + moment).c_str(), 1);
            execl(tool_.c_str(), tool_.c_str(), "s.pas", "out.pas", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status;
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status)) << moment;
        std::vector<std::string> temporary = support::TempFiles(work_);
        ASSERT_EQ(temporary.size(), 1u) << moment;
        fs::remove(work_ + "/" + temporary[0]);
        fs::create_symlink(work_ + "/victim", work_ + "/" + temporary[0]);
        kill(pid, SIGCONT);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << moment;
        EXPECT_EQ(WEXITSTATUS(status), 4) << moment;
        EXPECT_EQ(support::ReadFile(work_ + "/victim"), "precious") << moment;
        EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), "old") << moment;
        fs::remove(work_ + "/" + temporary[0]);
    }
}

// A signal that asks the tool to end ends it by that signal, with the
// temporary file gone: while the result is written the old output stays; at
// the replacement the new output is complete.
TEST_F(PrettifyReplace, ASignalLeavesAWholeOutputAndNoTemporaryFile) {
    struct Moment {
        int signal;
        std::string at;
        std::string after;
    };
    const Moment moments[] = {
        {SIGTERM, "int21 ah=40", "old"},
        {SIGHUP, "int21 ah=40", "old"},
        {SIGQUIT, "int21 ah=40", "old"},
        {SIGTERM, "replace bx=", rewritten_},
        {SIGHUP, "replace bx=", rewritten_},
    };
    for (const Moment& m : moments) {
        support::WriteFile(work_ + "/out.pas", "old");
        support::RunResult run = Shell("ulimit -c 0; exec " + tool_ + " s.pas out.pas",
                                       {"PC_RAISE=" + std::to_string(m.signal) + ":" + m.at});
        EXPECT_EQ(run.ExitCode, 128 + m.signal) << m.at << " " << m.signal << ": " << run.Err;
        EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), m.after) << m.at << " " << m.signal;
        EXPECT_EQ(support::TempFiles(work_), std::vector<std::string>{}) << m.at << " " << m.signal;
    }
    // Ctrl-Break keeps its own code.
    support::WriteFile(work_ + "/out.pas", "old");
    support::RunResult run = Shell("exec " + tool_ + " s.pas out.pas", {"PC_RAISE=2:int21 ah=40"});
    EXPECT_EQ(run.ExitCode, 255) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), "old");
    EXPECT_EQ(support::TempFiles(work_), std::vector<std::string>{});
}

// A device or FIFO is written as it is: it is neither renamed over nor given
// a temporary file beside it.
TEST_F(PrettifyReplace, ADeviceOrFifoIsWrittenDirectly) {
    support::RunResult run = Shell(tool_ + " s.pas /dev/null");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    struct stat info;
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    ASSERT_EQ(mkfifo((work_ + "/fifo").c_str(), 0600), 0);
    run = Shell(tool_ + " s.pas fifo & cat fifo; wait $!");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, rewritten_);
    EXPECT_TRUE(fs::is_fifo(work_ + "/fifo"));
    EXPECT_EQ(support::TempFiles(work_), std::vector<std::string>{});
}

// Message 5 names the directory in full, whatever spelling led to it;
// message 6 names the file that keeps the result.
TEST_F(PrettifyReplace, TheMessagesNameTheDirectoryInFullAndTheKeptResult) {
    // As the host names it.
    std::string full = work_;
    std::string unprivileged = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " : "";
    chmod(work_.c_str(), 0555);
    for (const std::string& output : {"out.pas", "./out.pas", "../work/out.pas"}) {
        support::RunResult run = Shell(unprivileged + tool_ + " s.pas " + output);
        EXPECT_EQ(run.ExitCode, 4) << output;
        EXPECT_EQ(run.Err, "prettify: Cannot create a temporary file in " + full + ".\n") << output;
    }
    chmod(work_.c_str(), 0777);

    support::WriteFile(work_ + "/out.pas", "old");
    chmod((work_ + "/out.pas").c_str(), 0444);  // read-only: DOS neither replaces nor deletes it
    support::RunResult run = Shell(tool_ + " s.pas out.pas");
    EXPECT_EQ(run.ExitCode, 4);
    std::vector<std::string> temporary = support::TempFiles(work_);
    ASSERT_EQ(temporary.size(), 1u);
    EXPECT_EQ(run.Err, "prettify: The output is kept as it was; the result is in ./" +
                           temporary[0] + ".\n");
    EXPECT_EQ(support::ReadFile(work_ + "/out.pas"), "old");
    EXPECT_EQ(support::ReadFile(work_ + "/" + temporary[0]), rewritten_);
}

}  // namespace
