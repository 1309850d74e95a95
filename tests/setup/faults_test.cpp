// setup's fault runs: every heap size for a quiet run over saved answers,
// Ctrl-C at a question of the dialogue with earlier answers on disk, and a
// move onto a directory setup may not write in. After each: the exit code,
// the message, setup.cfg whole, the sources of a move all there, the
// terminal as it was, and no temporary file left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "setup/distribution.h"
#include "support/faults.h"

namespace {

using namespace setup_test;

std::vector<std::string> TempFiles(const fs::path& directory) {
    std::vector<std::string> names;
    for (const std::string& name : Distribution::Files(directory))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".TMP") names.push_back(name);
    return names;
}

TEST(SetupFaults, EveryHeapSizeEndsSoundly) {
    Distribution dist;
    std::vector<std::string> binFiles = Distribution::Files(dist / "bin");
    fs::path tools = dist.Outside("tools");
    fs::create_directory(tools);
    std::string saved = "0\r\ni\r\nt\r\no\r\n" + DosForm(dist.Root()) + "\r\nd\r\n" + tools.string() + "\r\nl\r\ni\r\n";
    int outOfMemory = 0;
    for (int size : support::HeapSizes()) {
        support::WriteFile((dist / "setup.cfg").string(), saved);
        support::RunResult run = dist.Setup({"-q"}, "", {"PC_HEAP=" + std::to_string(size)});
        if (run.ExitCode != 0) {
            ++outOfMemory;
            EXPECT_EQ(run.ExitCode, 1) << size << ": " << run.Err;
            EXPECT_NE(run.Err.find("setup: "), std::string::npos) << size;
        }
        EXPECT_EQ(support::ReadFile((dist / "setup.cfg").string()), saved) << size;
        EXPECT_EQ(Distribution::Files(dist / "bin"), binFiles) << size;
        EXPECT_EQ(TempFiles(dist.Root()), std::vector<std::string>{}) << size;
    }
    EXPECT_GT(outOfMemory, 0);
}

TEST(SetupFaults, CtrlCAtAQuestionKeepsTheEarlierAnswersAndTheTerminal) {
    Distribution dist;
    std::string saved = "0\r\ni\r\nt\r\no\r\n" + DosForm(dist.Root()) + "\r\nd\r\nb\r\nl\r\ni\r\n";
    support::WriteFile((dist / "setup.cfg").string(), saved);
    // The shell traps the interrupt, so that it outlives setup and reports.
    support::Terminal terminal("trap : INT; before=$(stty -g); cd " + dist.Root().string() +
                               " && bin/setup; code=$?; [ \"$(stty -g)\" = \"$before\" ] && echo modes-kept; "
                               "(exit $code)");
    ASSERT_TRUE(terminal.WaitFor("New value"));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    terminal.SendKeys("C-c");
    EXPECT_EQ(terminal.WaitExit(), 255);
    EXPECT_TRUE(terminal.WaitFor("modes-kept", 1000));
    EXPECT_EQ(support::ReadFile((dist / "setup.cfg").string()), saved);
    EXPECT_EQ(TempFiles(dist.Root()), std::vector<std::string>{});
}

// Root may write anywhere, so setup runs as nobody then.
TEST(SetupFaults, AMoveOntoADirectoryThatCannotBeWrittenDeletesNothing) {
    Distribution dist;
    std::vector<std::string> binFiles = Distribution::Files(dist / "bin");
    fs::path tools = dist.Outside("tools");
    fs::create_directory(tools);
    chmod(tools.c_str(), 0555);
    // Everything else is the user's to write.
    const auto everyone = fs::perms::others_read | fs::perms::others_write | fs::perms::others_exec;
    fs::permissions(dist.Root().parent_path(), everyone, fs::perm_options::add);
    fs::permissions(dist.Root(), everyone, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(dist.Root()))
        fs::permissions(entry.path(), entry.is_directory() ? everyone : fs::perms::others_read | fs::perms::others_write,
                        fs::perm_options::add);
    // But not the message databases: a text others may write is never shown.
    for (const auto& entry : fs::recursive_directory_iterator(dist.Root()))
        if (entry.path().stem() == "tools") fs::permissions(entry.path(), fs::perms::others_write, fs::perm_options::remove);
    support::WriteFile(dist.Outside("answers").string(), Lines({tools.string(), "m", "", "", "", "", "", "", ""}));
    std::string setup = (dist / "bin/setup").string();
    std::string command = "exec " + setup + " < " + dist.Outside("answers").string();
    if (geteuid() == 0) command = "exec setpriv --reuid=65534 --regid=65534 --clear-groups -- sh -c '" + command + "'";
    support::RunResult run = dist.Limited(1 << 20, command);
    // The batch files cannot go there either: code 4.
    EXPECT_EQ(run.ExitCode, 4) << run.Err;
    EXPECT_NE(run.Err.find("setup: Not every file reached " + tools.string() + "; the originals were kept."),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(Distribution::Files(dist / "bin"), binFiles) << run.Err;
    EXPECT_EQ(Distribution::Files(tools), std::vector<std::string>{});
    EXPECT_EQ(TempFiles(dist.Root()), std::vector<std::string>{});
    chmod(tools.c_str(), 0755);
}

}  // namespace
