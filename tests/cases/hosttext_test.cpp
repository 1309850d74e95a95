// The tools in Linux pipes, scripts and CI jobs, on the host build: their own
// text reaches files and pipes as the host's (valid UTF-8, LF line ends, one
// line a message), names as the file system holds them, the -C list for
// xargs, the language the user chose, and failures of the standard handles
// and of the database that end the run as such.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cp437.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

bool ValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        char32_t character;
        size_t length = ReadUtf8(text.data() + i, text.size() - i, character);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The host's text: UTF-8 and no carriage return anywhere.
void ExpectHostText(const std::string& text, const std::string& what) {
    EXPECT_TRUE(ValidUtf8(text)) << what << ": " << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << what << ": " << text;
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class HostText : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(work_ + "/src/sub");
        fs::create_directories(work_ + "/src/日本");
        support::WriteFile(work_ + "/src/sub/x.pas", "program x;\r\n");
        support::WriteFile(work_ + "/src/größe.pas", "begin end.\r\n");
        support::WriteFile(work_ + "/src/日本/y.pas", "begin end.\r\n");
        support::WriteFile(work_ + "/src/a b.pas", "begin end.\r\n");
        support::WriteFile(work_ + "/src/ok.pas", "BEGIN END.\r\n");
    }

    support::RunResult Shell(const std::string& command, std::vector<std::string> env = {}) {
        env.push_back("TOOLS=" + fs::path(support::ToolPath("prettify")).parent_path().string());
        return support::RunShell(command, work_, env);
    }

    std::string Tool(const std::string& name) const { return Quote(support::ToolPath(name)); }

    support::ScratchDir scratch_;
    std::string work_ = scratch_ / "work";
};

// Redirected, the tools' text is the host's: the version line compares as a
// shell compares it, countdown's German line is UTF-8, help and messages
// have LF line ends and no empty line after a message.
TEST_F(HostText, RedirectedTextIsUtf8WithLineFeeds) {
    support::RunResult r = Shell("v=$(" + Tool("prettify") + " --version); [ \"$v\" = 'prettify (DOS tools) 1.0.0' ]");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;

    r = Shell("LANG=de_DE.UTF-8 PC_DATE=1999-12-31 " + Tool("countdown"));
    EXPECT_EQ(r.Out, "Noch 1 Tag bis zum n\xC3\xA4" "chsten Jahrtausend.\n");

    r = Shell(Tool("prettify") + " -? 2>&1");
    ExpectHostText(r.Out, "help");
    EXPECT_NE(r.Out.find("\nOptions:\n"), std::string::npos) << r.Out;

    r = Shell(Tool("prettify") + " missing one two 2>&1; " + Tool("keyspeed") + " -d9 2>&1");
    EXPECT_EQ(r.Out,
              "prettify: Too many file names: give one input and at most one output.\n"
              "keyspeed: The DELAY value must be from 0 to 3.\n");
}

// The source output is the pass's bytes: CR LF, code page 437 and any byte
// stay as they are, on standard output as in a file.
TEST_F(HostText, RewrittenSourceIsWrittenAsItStands) {
    std::string source = "program p; { \x84\x94\x81 \xFF }\r\nbegin writeln('\xE4') end.\n";
    support::WriteFile(work_ + "/p.pas", source);
    support::RunResult r = Shell(Tool("prettify") + " p.pas");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "PROGRAM p; { \x84\x94\x81 \xFF }\r\nBEGIN WriteLn('\xE4') END.\n");
    r = Shell(Tool("prettify") + " < p.pas");
    EXPECT_EQ(r.Out, "PROGRAM p; { \x84\x94\x81 \xFF }\r\nBEGIN WriteLn('\xE4') END.\n");
}

// The -C list names each file as the file system holds it, with '/' and
// relative as given, so that xargs and a shell's read take the names.
TEST_F(HostText, TheCheckListNamesFilesAsTheHostDoes) {
    support::RunResult r = Shell(Tool("prettify") + " -C src");
    EXPECT_EQ(r.ExitCode, 5) << r.Err;
    ExpectHostText(r.Out, "list");
    for (const char* name : {"src/sub/x.pas\n", "src/größe.pas\n", "src/日本/y.pas\n", "src/a b.pas\n"})
        EXPECT_NE(r.Out.find(name), std::string::npos) << name << " in " << r.Out;
    EXPECT_EQ(r.Out.find("ok.pas"), std::string::npos) << r.Out;

    r = Shell(Tool("prettify") + " -C src | xargs -d '\\n' ls");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("src/日本/y.pas"), std::string::npos) << r.Out;
    r = Shell(Tool("prettify") + " -C -Z src | xargs -0 ls");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("src/a b.pas"), std::string::npos) << r.Out;
    r = Shell(Tool("prettify") + " -C src | while read -r f; do [ -f \"$f\" ] || echo \"missing $f\"; done");
    EXPECT_EQ(r.Out, "");

    // An absolute name is the host's absolute path.
    r = Shell(Tool("prettify") + " -C " + Quote(work_ + "/src/sub"));
    EXPECT_EQ(r.Out, work_ + "/src/sub/x.pas\n");
    // -Z ends every name with a NUL.
    r = Shell(Tool("prettify") + " --null -C src/sub");
    EXPECT_EQ(r.Out, std::string("src/sub/x.pas\0", 14));
}

// A message names the file as the host does, on a pipe and on the terminal.
TEST_F(HostText, MessagesNameFilesAsTheHostDoes) {
    support::RunResult r = Shell(Tool("prettify") + " src/sub/none");
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_EQ(r.Err, "prettify: File not found: src/sub/none.pas\n");
    r = Shell(Tool("prettify") + " -C " + Quote(work_ + "/gone") + " src/日本");
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_NE(r.Err.find("prettify: File not found: " + work_ + "/gone\n"), std::string::npos) << r.Err;
    ExpectHostText(r.Err, "messages");

    support::Terminal terminal("cd " + Quote(work_) + " && " + Tool("prettify") + " src/sub/none", 80, 25);
    EXPECT_EQ(terminal.WaitExit(20000), 3);
    EXPECT_EQ(terminal.Screen()[0], "prettify: File not found: src/sub/none.pas");
}

// The language is LANGUAGE's first entry unless the locale is the plain
// one, else the locale's; any German reads the German database.
TEST_F(HostText, TheMessagesSpeakTheUsersLanguage) {
    const std::string german = "keyspeed: Der Wert von DELAY muss zwischen 0 und 3 liegen.\n";
    const std::string english = "keyspeed: The DELAY value must be from 0 to 3.\n";
    struct Case {
        const char* env;
        const std::string& text;
    } cases[] = {
        {"LANG=de_AT.UTF-8", german},
        {"LANG=de_CH.UTF-8", german},
        {"LANG=de", german},
        {"LANG=en_US.UTF-8 LC_MESSAGES=de_DE.UTF-8", german},
        {"LANG=en_US.UTF-8 LC_TIME=de_DE.UTF-8", english},
        {"LANG=en_US.UTF-8 LANGUAGE=de", german},
        {"LANG=C LANGUAGE=de", english},
        {"LANG=de_DE.UTF-8 COUNTRY=001", english},
    };
    for (const Case& c : cases) {
        support::RunResult r = Shell(std::string(c.env) + " " + Tool("keyspeed") + " -d9");
        EXPECT_EQ(r.Err, c.text) << c.env;
    }
}

// Every tool checks its standard output and error as it ends.
TEST_F(HostText, FailedOutputEndsWithFourAndSaysSo) {
    support::RunResult r = Shell(Tool("countdown") + " > /dev/full");
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_EQ(r.Err, "countdown: Error writing the standard output.\n");
    r = Shell(Tool("countdown") + " >&-");
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_EQ(r.Err, "countdown: Error writing the standard output.\n");
    // The failure's 4 wins over the check's 5.
    r = Shell(Tool("prettify") + " -C src > /dev/full");
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_NE(r.Err.find("prettify: Error writing the standard output.\n"), std::string::npos) << r.Err;
    // Standard error itself: nothing can be said, the code tells.
    r = Shell(Tool("keyspeed") + " -d9 2> /dev/full");
    EXPECT_EQ(r.ExitCode, 4);
    r = Shell(Tool("prettify") + " -? 2> /dev/full");
    EXPECT_EQ(r.ExitCode, 4);

    // A closed pipe ends the tool by SIGPIPE; ignored, the broken pipe ends
    // it with 4 and no word.
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "begin writeln end;\r\n";
    support::WriteFile(work_ + "/big.pas", big);
    // (With SIGPIPE set back to its default, whatever the tests run with.)
    r = support::RunShell("bash -c " + Quote("env --default-signal=PIPE " + Tool("prettify") +
                                             " big.pas | head -c 1 >/dev/null; echo ${PIPESTATUS[0]}"),
                          work_);
    EXPECT_EQ(r.Out, "141\n");
    r = support::RunShell(
        "bash -c " + Quote("trap '' PIPE; " + Tool("prettify") + " big.pas | head -c 1 >/dev/null; echo ${PIPESTATUS[0]}"),
        work_);
    EXPECT_EQ(r.Out, "4\n");
    EXPECT_EQ(r.Err, "");
}

// Standard input the tool was started without is closed, not empty.
TEST_F(HostText, AClosedStandardInputEndsWithThree) {
    for (const char* args : {"", " -C"}) {
        support::RunResult r = Shell(Tool("prettify") + args + " <&-");
        EXPECT_EQ(r.ExitCode, 3) << args;
        EXPECT_EQ(r.Out, "") << args;
        EXPECT_NE(r.Err.find("prettify: Cannot read the standard input: it is closed.\n"), std::string::npos) << r.Err;
    }
}

// A tool copied without its data says once which file it looked for and
// where, and fails: no bare fragments, no help that is no help.
TEST_F(HostText, AMissingDatabaseIsNamedAndFails) {
    fs::create_directories(scratch_ / "bin");
    for (const char* file : {"countdown", "keyspeed", "prettify", "prettify.ini"})
        fs::copy_file(support::ToolPath(file), scratch_ / ("bin/" + std::string(file)));
    const std::string where = " is missing beside the program, along PATH and in the current directory.\n";
    support::RunResult r = Shell("PATH=/usr/bin:/bin " + Quote(scratch_ / "bin/countdown"));
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "countdown: tools.ini" + where);
    r = Shell("PATH=/usr/bin:/bin LANG=de_DE.UTF-8 " + Quote(scratch_ / "bin/keyspeed") + " -?");
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_EQ(r.Err, "keyspeed: Error 2 (error string database file not found)\nkeyspeed: tools.049" + where);
    r = Shell("PATH=/usr/bin:/bin " + Quote(scratch_ / "bin/prettify") + " -C src/sub");
    EXPECT_EQ(r.ExitCode, 5);
    EXPECT_EQ(r.Out, "src/sub/x.pas\n");
    EXPECT_NE(r.Err.find("prettify: tools.ini" + where), std::string::npos) << r.Err;
}

}  // namespace
