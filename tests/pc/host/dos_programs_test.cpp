// The DOS backend's child programs: load and execute, the command
// interpreter that stands in for DOS's, and the child's exit code; and the
// command tail built from a program's real arguments.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "paths.h"
#include "pc/dos.h"
#include "support/run.h"

namespace {

std::string ExitLine(uint16_t error, uint16_t exitCode) {
    char line[64];
    snprintf(line, sizeof line, "error=%u exit=%04x\n", error, exitCode);
    return line;
}

TEST(Execute, MissingProgramIsFileNotFound) {
    support::ScratchDir scratch;
    const uint8_t tail[] = {0, '\r'};
    EXPECT_EQ(dos::Execute(DosPath(scratch / "no-such-program").c_str(), tail), dos::ErrorFileNotFound);
    EXPECT_EQ(dos::Execute(DosPath(scratch / "nodir/program").c_str(), tail), dos::ErrorPathNotFound);
    EXPECT_EQ(dos::Execute("D:\\program", tail), dos::ErrorInvalidDrive);
}

TEST(Execute, HostProgramGetsTheTailSplitAtBlanks) {
    auto result = support::RunTool("dosexec", {"C:\\bin\\echo", " a  b\tc "});
    EXPECT_EQ(result.Out, "a b c\n" + ExitLine(0, 0));
}

TEST(Execute, InterpreterRunsARedirectedCommand) {
    support::ScratchDir scratch;
    std::string out = DosPath(scratch / "ABCD1234.TMP");
    auto result = support::RunTool("dosexec", {"c:\\command", "/cecho hello; echo world >" + out});
    EXPECT_EQ(result.Out, ExitLine(0, 0));
    EXPECT_EQ(support::ReadFile(scratch / "ABCD1234.TMP"), "hello\nworld\n");
}

TEST(Execute, AnyDosInterpreterNameMeansTheSuitesOwn) {
    support::ScratchDir scratch;
    std::string out = DosPath(scratch / "x.tmp");
    for (const char* name : {"C:\\COMMAND.COM", "c:\\dos\\Command", "C:\\4DOS\\4DOS.COM", "4dos"}) {
        std::remove((scratch / "x.tmp").c_str());
        auto result = support::RunTool("dosexec", {name, "//ansi=no /cecho hi >" + out});
        EXPECT_EQ(result.Out, ExitLine(0, 0)) << name;
        EXPECT_EQ(support::ReadFile(scratch / "x.tmp"), "hi\n") << name;
    }
}

// Without the interpreter beside it (the tools' directory moved away while
// the tool ran), a tool starts its own image as the interpreter; setup's
// move tests show it with the tool's own file deleted as well.
TEST(Execute, InterpreterNameWorksWithoutTheInterpreterBesideTheTool) {
    support::ScratchDir scratch;
    std::string tool = scratch / "dosexec";
    std::filesystem::copy_file(support::ToolPath("dosexec"), tool);
    std::string out = DosPath(scratch / "x.tmp");
    auto result = support::Run(tool, {"c:\\command.com", "/cecho hi >" + out});
    EXPECT_EQ(result.Out, ExitLine(0, 0));
    EXPECT_EQ(support::ReadFile(scratch / "x.tmp"), "hi\n");
}

TEST(Execute, ExitCodeComesBackThroughChildExitCode) {
    EXPECT_EQ(support::RunTool("dosexec", {"c:\\command", "/cexit 7"}).Out, ExitLine(0, 0x0007));
    EXPECT_EQ(support::RunTool("dosexec", {"c:\\command", "/cexit 300"}).Out, ExitLine(0, 300 & 0xFF));
}

TEST(Execute, ChildEndedByCtrlCHasTheCtrlCKind) {
    EXPECT_EQ(support::RunTool("dosexec", {"c:\\command", "/ckill -INT $$"}).Out, ExitLine(0, 0x0100));
}

TEST(Execute, ChildEndedByAnotherSignalHasTheShellsCode) {
    EXPECT_EQ(support::RunTool("dosexec", {"c:\\command", "/ckill -TERM $$"}).Out,
              ExitLine(0, 128 + SIGTERM));
}

TEST(CommandTail, ComesFromTheRealArguments) {
    auto result = support::RunTool("showtail", {"--include=my list.ini", "src/a.pas", "", ":C", "ls *.pas"});
    char real[PATH_MAX];
    ASSERT_NE(realpath(support::ToolPath("showtail").c_str(), real), nullptr);
    EXPECT_EQ(result.Out, "[--include=my\" \"list.ini src\\a.pas :C ls\" \"*.pas]CR\n" + DosPath(real) + "\n");
}

TEST(CommandTail, IsEmptyWithoutArguments) {
    auto result = support::RunTool("showtail", {});
    EXPECT_EQ(result.Out.substr(0, result.Out.find('\n')), "[]CR");
}

// A tool's output up to the filter line, with its DOS line ends as "\n".
std::string ProbeLines(const std::string& out) {
    std::string lines;
    for (char c : out.substr(0, out.find("dates")))
        if (c != '\r') lines += c;
    return lines;
}

// Through a whole tool: the parser's probe program reports the option values
// and arguments it read, each of which must be the argument as given.
TEST(CommandTail, TheToolsParserGetsEachArgumentBack) {
    auto result = support::RunTool("parseprobe", {"--include=my list.ini", "a b", "say \"hi\"", "it's",
                                                  "--include=x=y", "-Ifoo bar", "src/a.pas", "--include",
                                                  "two  blanks "});
    EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
    EXPECT_EQ(ProbeLines(result.Out),
              "I 4\n= my list.ini\n= x=y\n= foo bar\n= two  blanks \n"
              "arg a b\narg say \"hi\"\narg it's\narg src\\a.pas\n");
}

// A command capture runs the interpreter beside the tool, whose output
// becomes further arguments.
TEST(CommandTail, CaptureRunsTheSuitesInterpreter) {
    support::ScratchDir scratch;
    support::RunOptions options;
    options.Cwd = scratch.Path();
    options.Unset = {"COMSPEC", "TEMP", "TMP", "PC_4DOS"};
    auto result = support::RunTool("parseprobe", {":C", "echo one 'two three'", "-q"}, options);
    EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
    EXPECT_EQ(ProbeLines(result.Out), "Q 1\n= \narg one\narg two\narg three\n");
    dos::SearchRecord record;
    EXPECT_EQ(dos::FindFirst(DosPath(scratch / "*.*").c_str(), 0, record), dos::ErrorNoMoreFiles);
}

// The directory for temporary files may have blanks in its name on the host.
TEST(CommandTail, CaptureWorksInATempDirectoryWithBlanks) {
    support::ScratchDir scratch;
    ASSERT_EQ(mkdir((scratch / "my temp").c_str(), 0777), 0);
    support::RunOptions options;
    options.Cwd = scratch.Path();
    options.Env = {"TEMP=" + DosPath(scratch / "my temp")};
    options.Unset = {"COMSPEC", "TMP", "PC_4DOS"};
    auto result = support::RunTool("parseprobe", {":C", "echo one", "-q"}, options);
    EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
    EXPECT_EQ(ProbeLines(result.Out), "Q 1\n= \narg one\n");
    dos::SearchRecord record;
    EXPECT_EQ(dos::FindFirst(DosPath(scratch / "*.*").c_str(), 0, record), dos::ErrorNoMoreFiles);
    EXPECT_EQ(dos::FindFirst(DosPath(scratch / "my temp/*.*").c_str(), 0, record), dos::ErrorNoMoreFiles);
}

}  // namespace
