// scripts/install-deps.sh as a newcomer meets it: one line names what it
// installs, the package manager's output goes to a log that a failure names
// and a success removes. The package tools are stand-ins on PATH that
// report one package missing and write a log of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class InstallDeps : public ::testing::Test {
protected:
    // dpkg knows every package but `missing`; apt-get prints its arguments
    // and many lines, and fails the installation when told to.
    void Tools(const std::string& missing, bool installFails) {
        Script("dpkg", "[ \"$2\" = '" + missing + "' ] && exit 1\nexit 0\n");
        Script("apt-get", std::string("echo \"apt-get $*\"\nseq 1 300\n") +
                              (installFails ? "[ \"$1\" = install ] && { echo 'E: no such package' >&2; exit 100; }\n"
                                            : "") +
                              "exit 0\n");
        // A user who is not root runs the installation through sudo.
        Script("sudo", "exec \"$@\"\n");
    }

    support::RunResult Run() {
        support::RunOptions options;
        options.Env = {"PATH=" + tools.Path() + ":/usr/bin:/bin", "TMPDIR=" + logs.Path()};
        return support::Run("/bin/sh", {std::string(SOURCE_DIR) + "/scripts/install-deps.sh"}, options);
    }

    std::vector<fs::path> Logs() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(logs.Path())) found.push_back(entry.path());
        return found;
    }

    support::ScratchDir tools;
    support::ScratchDir logs;

private:
    void Script(const std::string& name, const std::string& body) {
        support::WriteFile(tools / name, "#!/bin/sh\n" + body);
        fs::permissions(tools / name, fs::perms::owner_all);
    }
};

TEST_F(InstallDeps, SaysInOneLineWhatItInstallsAndKeepsNoLog) {
    Tools("mtools", false);
    support::RunResult r = Run();
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Installing: mtools\n");
    EXPECT_EQ(r.Err, "");
    EXPECT_TRUE(Logs().empty());
}

TEST_F(InstallDeps, AFailureNamesTheLogThatHoldsTheWholeOutput) {
    Tools("mtools", true);
    support::RunResult r = Run();
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "Installing: mtools\n");
    std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(r.Err, "install-deps.sh: the installation failed; the package manager's log is " + logs[0].string() +
                         "\n");
    std::string log = support::ReadFile(logs[0].string());
    EXPECT_NE(log.find("apt-get update -qq"), std::string::npos) << log;
    EXPECT_NE(log.find("apt-get install -y -qq mtools"), std::string::npos) << log;
    EXPECT_NE(log.find("\n300\n"), std::string::npos) << log;
    EXPECT_NE(log.find("E: no such package"), std::string::npos) << log;
}

TEST_F(InstallDeps, NothingMissingIsNothingToSay) {
    Tools("none-such", true);
    support::RunResult r = Run();
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
    EXPECT_TRUE(Logs().empty());
}

}  // namespace
