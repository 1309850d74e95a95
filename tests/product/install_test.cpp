// The product as `cmake --install --strip` lays it out under a prefix: bin/
// with the tools alone, their data under share/dostools, the interpreter
// stand-in under libexec/dostools, a manual page per tool in English and in
// German that man renders, and tools that run from there and find all of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

const char* const Tools[] = {"prettify", "setup", "keyspeed", "countdown"};

std::set<std::string> BuiltTools() {
    std::set<std::string> tools;
    for (const char* tool : Tools)
        if (fs::exists(fs::path(TOOLS_BIN_DIR) / tool)) tools.insert(tool);
    return tools;
}

std::set<std::string> Names(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        std::string build = fs::path(TOOLS_BIN_DIR).parent_path().string();
        support::RunResult r =
            support::Run(CMAKE_COMMAND_PATH, {"--install", build, "--prefix", prefix.Path(), "--strip"});
        ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    }

    fs::path Prefix() const { return prefix.Path(); }
    fs::path Data() const { return Prefix() / "share" / "dostools"; }
    std::string Tool(const std::string& name) const { return (Prefix() / "bin" / name).string(); }

    // A run from a directory of its own, with the tools off the search path
    // and no interpreter named, as a user of the installed tools starts them.
    support::RunResult RunInstalled(const std::string& tool, const std::vector<std::string>& args,
                                    support::RunOptions options = {}) const {
        options.Cwd = work.Path();
        options.Env.push_back("PATH=/usr/bin:/bin");
        options.Unset.push_back("COMSPEC");
        options.Unset.push_back("COUNTRY");
        return support::Run(Tool(tool), args, options);
    }

    support::ScratchDir prefix;
    support::ScratchDir work;
};

TEST_F(Installed, BinHoldsTheToolsAlone) {
    EXPECT_EQ(Names(Prefix() / "bin"), BuiltTools());
    EXPECT_EQ(Names(Prefix()), (std::set<std::string>{"bin", "libexec", "share"}));
}

TEST_F(Installed, DataLiesUnderShareAndTheInterpreterOffThePath) {
    for (const char* name : {"tools.ini", "tools.049", "prettify.ini"}) {
        ASSERT_TRUE(fs::is_regular_file(Data() / name)) << name;
        EXPECT_EQ(support::ReadFile((Data() / name).string()),
                  support::ReadFile((fs::path(TOOLS_BIN_DIR) / name).string()))
            << name;
    }
    // The word lists for INCLUDE, as the distribution holds them.
    fs::path lists = fs::path(TOOLS_BIN_DIR).parent_path() / "dist" / "lib";
    std::set<std::string> expected;
    for (const auto& entry : fs::directory_iterator(lists))
        if (entry.path().extension() == ".lst") expected.insert(entry.path().filename().string());
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Names(Data() / "lib"), expected);

    fs::path command = Prefix() / "libexec" / "dostools" / "command";
    ASSERT_TRUE(fs::is_regular_file(command));
    EXPECT_NE(fs::status(command).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(Installed, ProgramsAreStripped) {
    std::vector<std::string> programs = {(Prefix() / "libexec" / "dostools" / "command").string()};
    for (const std::string& tool : BuiltTools()) programs.push_back(Tool(tool));
    for (const std::string& program : programs) {
        support::RunResult r = support::Run("/usr/bin/readelf", {"-S", "-W", program});
        ASSERT_EQ(r.ExitCode, 0) << program << r.Err;
        EXPECT_EQ(r.Out.find(".symtab"), std::string::npos) << program << " keeps its symbol table";
    }
}

// In English and in German, each from its database's help texts.
TEST_F(Installed, EveryToolHasAManualPageThatManRenders) {
    struct Language {
        const char* Directory;
        std::vector<std::string> Texts;
    };
    const Language languages[] = {
        {"man1", {"DOS tools", "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "SEE ALSO"}},
        {"de/man1", {"DOS-Werkzeuge", "NAME", "BESCHREIBUNG", "OPTIONEN", "EXIT-STATUS", "DATEIEN", "SIEHE AUCH"}},
    };
    for (const Language& language : languages) {
        for (const std::string& tool : BuiltTools()) {
            fs::path page = Prefix() / "share" / "man" / language.Directory / (tool + ".1");
            ASSERT_TRUE(fs::is_regular_file(page)) << page;
            support::RunOptions options;
            options.Env = {"LC_ALL=C", "MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"};
            support::RunResult r = support::Run("/usr/bin/man", {"--warnings", "-l", page.string()}, options);
            EXPECT_EQ(r.ExitCode, 0) << page << r.Err;
            EXPECT_EQ(r.Err, "") << page;
            std::vector<std::string> texts = language.Texts;
            texts.insert(texts.end(), {"--version", "--help", "NAME\n       " + tool + " "});
            for (const std::string& text : texts)
                EXPECT_NE(r.Out.find(text), std::string::npos) << page << " lacks " << text << ":\n" << r.Out;
        }
    }
}

TEST_F(Installed, ToolsRunFromThereAndFindTheirData) {
    support::RunResult r = RunInstalled("countdown", {}, {{"PC_DATE=1999-12-31"}});
    EXPECT_EQ(r.Out, "Still 1 day to go until the next millennium.\n");
    EXPECT_EQ(r.ExitCode, 0);
    r = RunInstalled("countdown", {}, {{"PC_DATE=1999-12-31", "COUNTRY=049"}});
    EXPECT_EQ(r.Out, "Noch 1 Tag bis zum n\xC3\xA4" "chsten Jahrtausend.\n");

    r = RunInstalled("prettify", {"--version"});
    EXPECT_EQ(r.Out, "prettify (DOS tools) 1.0.0\n");
    EXPECT_EQ(r.ExitCode, 0);

    // The word list beside the program, and one of the INCLUDE lists.
    support::RunOptions source;
    source.Stdin = "program p; uses sysutils; begin writeln(inttostr(1)) end.\r\n";
    r = RunInstalled("prettify", {"-I", (Data() / "lib" / "sysutils.lst").string()}, source);
    EXPECT_EQ(r.Out, "PROGRAM p; USES SysUtils; BEGIN WriteLn(IntToStr(1)) END.\r\n") << r.Err;
    EXPECT_EQ(r.ExitCode, 0);

    r = RunInstalled("keyspeed", {"-d9"});
    EXPECT_EQ(r.Err, "keyspeed: The DELAY value must be from 0 to 3.\n");
    EXPECT_EQ(r.ExitCode, 1);
}

// With no interpreter named, a capture runs the stand-in from libexec: here
// a wrapper around it that leaves a mark.
TEST_F(Installed, ACaptureRunsTheInstalledInterpreter) {
    fs::path command = Prefix() / "libexec" / "dostools" / "command";
    fs::rename(command, command.string() + ".real");
    std::string mark = work / "interpreter-ran";
    support::WriteFile(command.string(), "#!/bin/sh\n: > '" + mark + "'\nexec \"$0.real\" \"$@\"\n");
    fs::permissions(command, fs::perms::owner_all);

    support::RunResult r = RunInstalled("keyspeed", {":C", "echo -d9"});
    EXPECT_EQ(r.Err, "keyspeed: The DELAY value must be from 0 to 3.\n");
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(fs::exists(mark));
}

}  // namespace
