// Buffered character input, run as a program does: files across the block
// boundaries (InputBlockSize bytes) with one read per block, raw bytes (CR, LF, 1Ah
// and NUL pass), standard input from a pipe and from a file read partly
// already, the messages and exit codes of an input that cannot be opened or
// read, and typed lines at the console.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "frame/charinput.h"
#include "support/run.h"
#include "support/text.h"

namespace {

using support::RunResult;

std::string Bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    const char special[] = {'\r', '\n', '\x1a', '\0'};
    std::string bytes(size, ' ');
    for (char& c : bytes) c = random() % 4 ? static_cast<char>(random()) : special[random() % 4];
    return bytes;
}

class CharInputTest : public ::testing::Test {
protected:
    // Runs charecho with the DOS trace on; Reads() then counts its block reads.
    RunResult Echo(const std::vector<std::string>& args, const std::string& stdinText = "") {
        return support::RunTool("charecho", args, {.Env = {"PC_TRACE=" + Trace()}, .Stdin = stdinText});
    }
    RunResult Shell(const std::string& command) {
        return support::Run("/bin/sh", {"-c", command},
                            {.Env = {"PC_TRACE=" + Trace(), "ECHO=" + support::ToolPath("charecho")}});
    }
    // Block reads (a whole block asked for) since the last count.
    size_t Reads() {
        std::string trace = support::FileExists(Trace()) ? support::ReadFile(Trace()) : "";
        char block[16];
        snprintf(block, sizeof block, "cx=%04x", InputBlockSize);
        size_t count = 0;
        for (size_t at = trace.find("ah=3f"); at != std::string::npos; at = trace.find("ah=3f", at + 1))
            if (trace.compare(trace.find("cx=", at), 7, block) == 0) ++count;
        support::WriteFile(Trace(), "");
        return count;
    }
    std::string Trace() const { return scratch_ / "trace"; }

    support::ScratchDir scratch_;
};

TEST_F(CharInputTest, FilesAcrossBlockBoundariesWithOneReadPerBlock) {
    const size_t block = InputBlockSize;
    const std::pair<size_t, size_t> sizes[] = {
        {0, 1},         {1, 1},         {block - 1, 1},     {block, 1},
        {block + 1, 2}, {block + 904, 2}, {2 * block, 2}, {3 * block + 1, 4},
    };
    for (const auto& [size, reads] : sizes) {
        std::string content = Bytes(size, static_cast<unsigned>(size));
        std::string name = scratch_ / ("in" + std::to_string(size));
        support::WriteFile(name, content);
        RunResult r = Echo({support::DosPath(name)});
        EXPECT_EQ(r.ExitCode, 0) << size << r.Err;
        EXPECT_EQ(r.Out, content) << size;
        EXPECT_EQ(Reads(), reads) << size;
    }
}

TEST_F(CharInputTest, AReadOnlyFileIsRead) {
    std::string name = scratch_ / "locked.pas";
    support::WriteFile(name, "program locked;\r\n\x1a");
    ASSERT_EQ(chmod(name.c_str(), 0444), 0);
    RunResult r = Echo({support::DosPath(name)});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "program locked;\r\n\x1a");
}

// A named FIFO or device would block the open or never end: it is refused
// as a file that cannot be opened, at once.
TEST_F(CharInputTest, ANamedFifoOrDeviceIsRefused) {
    std::string fifo = scratch_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo, std::string("/dev/zero")}) {
        RunResult r = support::Run("/usr/bin/timeout", {"10", support::ToolPath("charecho"), support::DosPath(name)});
        EXPECT_EQ(r.ExitCode, 3) << name;
        // The message names the file as the host does.
        EXPECT_EQ(r.Err, "charecho: Cannot open " + name + ".\n") << name;
    }
}

TEST_F(CharInputTest, StandardInputFromAPipe) {
    std::string content = Bytes(2 * InputBlockSize + 1808, 3);
    RunResult r = Echo({}, content);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, content);
    EXPECT_EQ(Reads(), 3u);
    // A pipe has no size to tell its end by: a block that comes back empty does.
    content = Bytes(2 * InputBlockSize, 4);
    r = Echo({}, content);
    EXPECT_EQ(r.Out, content);
    EXPECT_EQ(Reads(), 3u);
    r = Echo({}, "");
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "");
}

// Standard input redirected from a file that an earlier command read partly:
// the input starts where that command stopped, and ends at the file's end
// without an extra read.
TEST_F(CharInputTest, StandardInputFromAFileReadPartlyAlready) {
    std::string content = Bytes(InputBlockSize + 100, 5);
    support::WriteFile(scratch_ / "in", content);
    RunResult r = Shell("(dd bs=100 count=1 of=/dev/null status=none; exec \"$ECHO\") < '" + scratch_ / "in" + "'");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, content.substr(100));
    EXPECT_EQ(Reads(), 1u);
}

// A host file beyond what DOS's positions reach, read from just below 4 GB
// on: it is read to its real end.
TEST_F(CharInputTest, AFileBeyondFourGigabytesIsReadToItsEnd) {
    const long long end = 4294967296LL + 50, from = 4294967296LL - 5000;
    std::string name = scratch_ / "huge";
    support::WriteFile(name, "");
    ASSERT_EQ(truncate(name.c_str(), end - 5050), 0);
    std::string tail = Bytes(5050, 6);
    FILE* file = fopen(name.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fwrite(tail.data(), 1, tail.size(), file), tail.size());
    fclose(file);
    RunResult r = Shell("(dd bs=1 skip=" + std::to_string(from) + " count=0 status=none; exec \"$ECHO\") < '" + name +
                        "'");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, tail);
}

TEST_F(CharInputTest, AnInputThatCannotBeOpenedOrRead) {
    std::string missing = scratch_ / "missing.pas";
    RunResult r = Echo({support::DosPath(missing)});
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "charecho: Cannot open " + missing + ".\n");
    // Standard input that is a directory opens but cannot be read: the
    // message with the empty name (a line end before it only on the screen).
    r = Shell("exec \"$ECHO\" < '" + scratch_.Path() + "'");
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "charecho: Error reading the input \n");
}

// Typed lines come through the console with their line ends; a Ctrl-Z in a
// line ends the input (the terminal's suspend key is switched off, as DOS
// has none).
TEST_F(CharInputTest, TypedLinesAtTheConsole) {
    std::string out = scratch_ / "out";
    support::Terminal terminal("stty susp undef; " + support::ToolPath("charecho") + " > '" + out + "'", 80, 25,
                               {"PC_TRACE=" + Trace()});
    auto typeLine = [&](const std::string& text, size_t lines) {
        for (int i = 0; i < 100; ++i) {
            std::string trace = support::FileExists(Trace()) ? support::ReadFile(Trace()) : "";
            size_t count = 0;
            for (size_t at = trace.find("ah=0a"); at != std::string::npos; at = trace.find("ah=0a", at + 1)) ++count;
            if (count >= lines) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        terminal.Type(text);
        terminal.SendKeys("Enter");
    };
    typeLine("program typed", 1);
    typeLine("begin end.", 2);
    typeLine("rest\x1a" "after", 3);
    EXPECT_EQ(terminal.WaitExit(), 0);
    EXPECT_EQ(support::ReadFile(out), "program typed\r\nbegin end.\r\nrest");
    EXPECT_TRUE(terminal.WaitFor("begin end."));
}

}  // namespace
