// prettify's walk against another user who owns the tree it walks: that
// user's links are never followed to read (named or walked), and names
// swapped for links while the walk runs (renameat2 with RENAME_EXCHANGE, in
// a loop) never make it read through a link or write outside the tree.
// These run as root, with a second user made for them; as anyone else they
// are skipped. And a directory the walk cannot search is named, the rest
// done, and the run fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/otheruser.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class WalkAgainstOthers : public ::testing::Test {
protected:
    void SetUp() override {
        support::OtherUser other;
        if (!support::FindOtherUser(other)) GTEST_SKIP() << "needs root, to make a second user and run as root against it";
        uid_ = other.Uid;
        gid_ = other.Gid;
        chmod(scratch_.Path().c_str(), 0755);
        fs::create_directory(scratch_ / "bin");
        tool_ = scratch_ / "bin/prettify";
        fs::copy_file(support::ToolPath("prettify"), tool_);
        support::WriteFile(scratch_ / "bin/prettify.ini", "begin\r\nend\r\n###\r\nWriteLn\r\n");
        // Root's own: a private file and a directory the user may not write.
        support::WriteFile(scratch_ / "secret.pas", "begin topsecret end\r\n");
        chmod((scratch_ / "secret.pas").c_str(), 0600);
        fs::create_directory(scratch_ / "rootdir");
        for (int i = 0; i < 8; ++i) support::WriteFile(scratch_ / ("rootdir/r" + std::to_string(i) + ".pas"), "begin end\r\n");
        // The user's home, where root runs the tool.
        home_ = scratch_ / "home";
        fs::create_directory(home_);
        Own(home_);
    }

    void Own(const std::string& path) { ASSERT_EQ(lchown(path.c_str(), uid_, gid_), 0) << path; }

    // A file or link of the user's in the home.
    void UserFile(const std::string& name, const std::string& text) {
        support::WriteFile(home_ + "/" + name, text);
        Own(home_ + "/" + name);
    }
    void UserLink(const std::string& target, const std::string& name) {
        ASSERT_EQ(symlink(target.c_str(), (home_ + "/" + name).c_str()), 0);
        Own(home_ + "/" + name);
    }

    support::RunResult Prettify(const std::vector<std::string>& args) {
        support::RunOptions options;
        options.Cwd = home_;
        options.Env = {"PATH=/usr/bin:/bin"};
        return support::Run(tool_, args, options);
    }

    // No file below the home holds the secret's word, in any case. Names
    // may be swapping meanwhile: the home is read as it stands, through no
    // link, again until it reads through.
    bool SecretLeaked() {
        for (;;) {
            std::error_code error;
            bool leaked = false;
            for (fs::recursive_directory_iterator it(home_, error), end; !error && it != end; it.increment(error)) {
                if (it->is_symlink() || !it->is_regular_file()) continue;
                leaked = leaked || HoldsSecret(it->path().string());
            }
            if (!error) return leaked;
        }
    }

    static bool HoldsSecret(const std::string& path) {
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0) return false;
        std::string text;
        char block[4096];
        for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(got));
        close(fd);
        for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return text.find("topsecret") != std::string::npos;
    }

    bool RootFilesAsMade() {
        for (int i = 0; i < 8; ++i)
            if (support::ReadFile(scratch_ / ("rootdir/r" + std::to_string(i) + ".pas")) != "begin end\r\n") return false;
        return support::ReadFile(scratch_ / "secret.pas") == "begin topsecret end\r\n";
    }

    support::ScratchDir scratch_;
    std::string tool_;
    std::string home_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

TEST_F(WalkAgainstOthers, AnotherUsersLinkIsNotFollowedToRead) {
    UserLink(scratch_ / "secret.pas", "x.pas");
    UserFile("a.pas", "begin end\r\n");
    const std::string refused = "prettify: Error 26";
    // Named, alone or twice, in either mode; and taken by a wildcard.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-C", "x.pas"}, {"-W", "x.pas", "x.pas"}, {"-W", "x*.pas"}, {"x.pas", "out.pas"}}) {
        support::RunResult run = Prettify(args);
        EXPECT_EQ(run.ExitCode, 3) << args[1] << ": " << run.Err;
        EXPECT_NE(run.Err.find(refused), std::string::npos) << args[1] << ": " << run.Err;
    }
    EXPECT_TRUE(fs::is_symlink(home_ + "/x.pas"));
    EXPECT_FALSE(fs::exists(home_ + "/out.pas"));
    EXPECT_FALSE(SecretLeaked());
    // In a tree every link is passed over in silence; root's own link is
    // followed when named.
    support::RunResult run = Prettify({"-C", "."});
    EXPECT_EQ(run.ExitCode, 5) << run.Err;
    EXPECT_NE(run.Out.find("a.pas"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("x.pas"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err.find(refused), std::string::npos) << run.Err;
    ASSERT_EQ(symlink((scratch_ / "rootdir/r0.pas").c_str(), (home_ + "/own.pas").c_str()), 0);
    run = Prettify({"-C", "own.pas"});
    EXPECT_EQ(run.ExitCode, 5) << run.Err;
    EXPECT_TRUE(RootFilesAsMade());
}

// Swaps the two names of the directory for each other, again and again, as
// the user, until killed.
class Swapper {
public:
    Swapper(uid_t uid, gid_t gid, const std::string& directory,
            const std::vector<std::pair<std::string, std::string>>& pairs) {
        child_ = fork();
        if (child_ != 0) return;
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(1);
        int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
        for (;;)
            for (const auto& [a, b] : pairs) renameat2(fd, a.c_str(), fd, b.c_str(), RENAME_EXCHANGE);
    }
    ~Swapper() {
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    bool Started() const { return child_ > 0; }

private:
    pid_t child_;
};

TEST_F(WalkAgainstOthers, NamesSwappedForLinksDuringTheWalkLeadNowhere) {
    fs::create_directory(home_ + "/tree");
    Own(home_ + "/tree");
    fs::create_directory(home_ + "/tree/sub");
    Own(home_ + "/tree/sub");
    for (int i = 0; i < 16; ++i) UserFile("tree/sub/s" + std::to_string(i) + ".pas", "begin end\r\n");
    UserFile("tree/a.pas", "begin end\r\n");
    UserLink(scratch_ / "rootdir", "tree/swapdir");
    UserLink(scratch_ / "secret.pas", "tree/swapfile");
    int runs = 0;
    {
        Swapper swapper(uid_, gid_, home_ + "/tree", {{"sub", "swapdir"}, {"a.pas", "swapfile"}});
        ASSERT_TRUE(swapper.Started());
        // Each run turns every word the other way, so that every run rewrites.
        for (; runs < 60; ++runs) {
            support::RunResult run = Prettify({"-W", runs % 2 ? "-KL" : "-KU", "tree"});
            EXPECT_TRUE(run.ExitCode == 0 || run.ExitCode == 3 || run.ExitCode == 4) << run.ExitCode << run.Err;
            if (!RootFilesAsMade() || SecretLeaked()) break;
        }
    }
    EXPECT_EQ(runs, 60) << "written outside the tree or read through a link in run " << runs;
    EXPECT_TRUE(RootFilesAsMade());
    EXPECT_FALSE(SecretLeaked());
    struct stat info;
    ASSERT_EQ(stat((scratch_ / "secret.pas").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(WalkNaming, ADirectoryThatCannotBeSearchedIsNamedAndTheRunFails) {
    support::ScratchDir scratch;
    chmod(scratch.Path().c_str(), 0755);
    for (const char* directory : {"bin", "t", "t/locked", "t/ok"}) fs::create_directory(scratch / directory);
    fs::copy_file(support::ToolPath("prettify"), scratch / "bin/prettify");
    support::WriteFile(scratch / "bin/prettify.ini", "begin\r\nend\r\n###\r\n");
    support::WriteFile(scratch / "t/locked/a.pas", "begin\r\n");
    support::WriteFile(scratch / "t/ok/b.pas", "begin\r\n");
    for (const auto& entry : fs::recursive_directory_iterator(scratch.Path()))
        chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    chmod((scratch / "bin/prettify").c_str(), 0755);
    chmod((scratch / "t/locked").c_str(), 0000);
    // Root may search any directory, so the tool runs as nobody then.
    std::string command = scratch / "bin/prettify";
    if (geteuid() == 0) command = "setpriv --reuid=65534 --regid=65534 --clear-groups -- " + command;
    support::RunResult run = support::RunShell(command + " -C t", scratch.Path());
    chmod((scratch / "t/locked").c_str(), 0755);
    EXPECT_EQ(run.ExitCode, 3) << run.Err;
    EXPECT_NE(run.Err.find("prettify: Error 25"), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find("b.pas"), std::string::npos) << "the rest is done: " << run.Out;
}

}  // namespace
