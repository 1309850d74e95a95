// prettify's runs over many files fed as Linux users feed them: lists of any
// length from --files-from, `find -print0 | xargs -0` and `git ls-files -z`
// past what a DOS command tail holds, names as the file system holds them
// (UTF-8, blanks, absolute paths), and response files and captures that
// write names with '/'. An option among the names beyond the tail, a name no
// DOS string holds and a list that cannot be read are refused; the other
// tools keep refusing a command line longer than a tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

const std::string Unformatted = "begin end.\n";
const std::string Formatted = "BEGIN END.\n";

class PrettifyNameLists : public ::testing::Test {
protected:
    void SetUp() override {
        support::InstallPrettify(scratch_, "begin\r\nend\r\n###\r\n");
        fs::copy_file(support::ToolPath("command"), scratch_ / "bin/command");
        fs::create_directory(work_);
    }

    // `count` sources to rewrite, `perDirectory` in each of the directories
    // d000, d001, ...; their names relative to the working directory.
    std::vector<std::string> Generate(int count, int perDirectory) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "d%03d/source_file_number_%05d.pas", i / perDirectory, i);
            Source(name);
            names.push_back(name);
        }
        return names;
    }

    void Source(const std::string& name, const std::string& text = Unformatted) {
        fs::create_directories(fs::path(work_ + "/" + name).parent_path());
        support::WriteFile(work_ + "/" + name, text);
    }

    support::RunResult Prettify(const std::vector<std::string>& args, const std::string& input = "") {
        support::RunOptions options;
        options.Cwd = work_;
        options.Env = {"PATH=/usr/bin:/bin"};
        options.Unset = {"COMSPEC"};
        options.Stdin = input;
        return support::Run(tool_, args, options);
    }

    support::RunResult Shell(const std::string& command) {
        return support::RunShell(command, work_, {"TOOL=" + tool_});
    }

    // The names a check printed, with '/' between their parts and without
    // a leading "./", whichever form the tool prints them in.
    static std::set<std::string> Named(const std::string& out) {
        std::set<std::string> names;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::replace(line.begin(), line.end(), '\\', '/');
            if (line.rfind("./", 0) == 0) line.erase(0, 2);
            names.insert(line);
        }
        return names;
    }

    // The files among `names` that the run left unformatted.
    std::vector<std::string> NotRewritten(const std::vector<std::string>& names) const {
        std::vector<std::string> left;
        for (const std::string& name : names)
            if (support::ReadFile(work_ + "/" + name) != Formatted) left.push_back(name);
        return left;
    }

    static std::string Joined(const std::vector<std::string>& names, char separator) {
        std::string text;
        for (const std::string& name : names) text += name + separator;
        return text;
    }

    static std::string Summary(const std::string& err) {
        size_t at = err.find("Files read:");
        return at == std::string::npos ? std::string() : err.substr(at, err.find_first_of("\r\n", at) - at);
    }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
    std::string work_ = scratch_ / "work";
};

TEST_F(PrettifyNameLists, FilesFromTakesTwentyThousandNames) {
    std::vector<std::string> names = Generate(20000, 500);
    support::WriteFile(work_ + "/names.lst", Joined(names, '\n'));

    support::RunResult check = Prettify({"-C", "--files-from=names.lst"});
    EXPECT_EQ(check.ExitCode, 5) << check.Err.substr(0, 500);
    EXPECT_EQ(Summary(check.Err), "Files read: 20000, to be rewritten: 20000.");
    EXPECT_EQ(Named(check.Out), std::set<std::string>(names.begin(), names.end()));

    // NUL-separated on standard input, as find -print0 writes them.
    support::RunResult write = Prettify({"-W", "--null", "--files-from", "-"}, Joined(names, '\0'));
    EXPECT_EQ(write.ExitCode, 0) << write.Err.substr(0, 500);
    EXPECT_EQ(Summary(write.Err), "Files read: 20000, rewritten: 20000.");
    EXPECT_EQ(NotRewritten(names), std::vector<std::string>{});
}

TEST_F(PrettifyNameLists, FindAndXargsPassThousandsOfNames) {
    std::vector<std::string> names = Generate(3000, 1000);
    Source("notes.txt");

    support::RunResult check = Shell("find . -name '*.pas' -print0 | xargs -0 \"$TOOL\" -C");
    // xargs ends with 123 when the tool ended with 5, having found files to rewrite.
    EXPECT_EQ(check.ExitCode, 123) << check.Err.substr(0, 500);
    EXPECT_EQ(Named(check.Out), std::set<std::string>(names.begin(), names.end()));
    EXPECT_EQ(check.Err.find("too long"), std::string::npos) << check.Err.substr(0, 500);

    support::RunResult write = Shell("find . -name '*.pas' -print0 | xargs -0 \"$TOOL\" -W");
    EXPECT_EQ(write.ExitCode, 0) << write.Err.substr(0, 500);
    EXPECT_EQ(NotRewritten(names), std::vector<std::string>{});
    EXPECT_EQ(support::ReadFile(work_ + "/notes.txt"), Unformatted);
}

TEST_F(PrettifyNameLists, GitLsFilesNamesAsTheFileSystemHoldsThem) {
    std::vector<std::string> names = Generate(2000, 400);
    for (std::string name : {"größe.pas", "日本.pas", "with blank.pas", "src/sub/deep.pas", "it's.pas"}) {
        Source(name);
        names.push_back(name);
    }
    support::RunResult init =
        Shell("git init -q . && git -c user.name=t -c user.email=t@t add -A && git -c user.name=t "
              "-c user.email=t@t commit -qm sources");
    ASSERT_EQ(init.ExitCode, 0) << init.Err;

    support::RunResult check = Shell("git -c core.quotepath=off ls-files -z | xargs -0 \"$TOOL\" -C");
    EXPECT_EQ(check.ExitCode, 123) << check.Err.substr(0, 500);
    EXPECT_EQ(Summary(check.Err), "Files read: 2005, to be rewritten: 2005.");
    EXPECT_EQ(check.Err.find("not found"), std::string::npos) << check.Err.substr(0, 500);

    // One a line, on standard input, as git prints them by default.
    support::RunResult write = Shell("git -c core.quotepath=off ls-files | \"$TOOL\" -W --files-from=-");
    EXPECT_EQ(write.ExitCode, 0) << write.Err.substr(0, 500);
    EXPECT_EQ(NotRewritten(names), std::vector<std::string>{});
}

TEST_F(PrettifyNameLists, ListsTakeAbsoluteNamesAndDosLineEnds) {
    Source("a.pas");
    Source("sub/b.pas");
    support::WriteFile(work_ + "/names.lst", work_ + "/a.pas\r\n\r\nsub/b.pas\r\n");
    support::RunResult write = Prettify({"-W", "--files-from=names.lst"});
    EXPECT_EQ(write.ExitCode, 0) << write.Err;
    EXPECT_EQ(NotRewritten({"a.pas", "sub/b.pas"}), std::vector<std::string>{});
}

TEST_F(PrettifyNameLists, FaultsOfAListAreNamedAndTheOtherNamesDone) {
    Source("a.pas");
    std::string longName(300, 'x');
    support::WriteFile(work_ + "/names.lst", longName + "\nmissing.pas\na.pas\n");
    support::RunResult run = Prettify({"-W", "--files-from=names.lst"});
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_NE(run.Err.find("longer than a name can be"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("File not found: missing.pas"), std::string::npos) << run.Err;
    EXPECT_EQ(NotRewritten({"a.pas"}), std::vector<std::string>{});

    // A list that cannot be read (standard input a directory) fails the run.
    support::RunResult unreadable = Shell("\"$TOOL\" -C --files-from=- < .");
    EXPECT_EQ(unreadable.ExitCode, 4) << unreadable.Err;
    EXPECT_NE(unreadable.Err.find("Error reading the input"), std::string::npos) << unreadable.Err;
    // Standard input closed is no empty list.
    support::RunResult closed = Shell("\"$TOOL\" -C --files-from=- <&-");
    EXPECT_EQ(closed.ExitCode, 3) << closed.Err;
    EXPECT_NE(closed.Err.find("Cannot read the standard input: it is closed."), std::string::npos) << closed.Err;
}

// Arguments far past a tail's 255 characters.
std::vector<std::string> ManyNames(const std::vector<std::string>& names, int times) {
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), names.begin(), names.end());
    return all;
}

TEST_F(PrettifyNameLists, AnOptionAmongTheNamesBeyondTheTailIsRefused) {
    std::vector<std::string> names = Generate(60, 60);
    std::vector<std::string> args = {"-W"};
    args.insert(args.end(), names.begin(), names.end());
    args.push_back("-Kl");
    support::RunResult run = Prettify(args);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("prettify: An option follows the names a DOS command line has no room for"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(NotRewritten({names[0]}), std::vector<std::string>{names[0]}) << "nothing is rewritten";

    // After "--" a name that begins with '-' is a name.
    Source("-dash.pas");
    args.back() = "--";
    args.push_back("-dash.pas");
    support::RunResult names_only = Prettify(args);
    EXPECT_EQ(names_only.ExitCode, 0) << names_only.Err.substr(0, 500);
    EXPECT_EQ(NotRewritten({"-dash.pas", names.back()}), std::vector<std::string>{});
}

TEST_F(PrettifyNameLists, OnlyTheRunsOverManyFilesTakeNamesBeyondTheTail) {
    std::vector<std::string> names = Generate(40, 40);
    support::RunResult one = Prettify(ManyNames(names, 1));
    EXPECT_EQ(one.ExitCode, 1);
    EXPECT_NE(one.Err.find("Too many file names"), std::string::npos) << one.Err;
    EXPECT_EQ(NotRewritten({names[1]}), std::vector<std::string>{names[1]});
    // An input and an output whose names together are longer than a
    // command line.
    std::string input = std::string(150, 'a') + ".pas", output = std::string(150, 'b') + ".pas";
    Source(input);
    support::RunResult single = Prettify({input, output});
    EXPECT_EQ(single.ExitCode, 1);
    EXPECT_NE(single.Err.find("taken only as the names of -W or -C"), std::string::npos) << single.Err;
    EXPECT_FALSE(fs::exists(work_ + "/" + output));

    std::vector<std::string> keyspeedArgs(40, "--delay=1");
    support::RunResult keyspeed = support::RunTool("keyspeed", keyspeedArgs);
    EXPECT_EQ(keyspeed.ExitCode, 1);
    EXPECT_NE(keyspeed.Err.find("too long for a DOS command line"), std::string::npos) << keyspeed.Err;
}

TEST_F(PrettifyNameLists, ResponseFilesAndCapturesWriteNamesWithSlashes) {
    Source("src/a.pas");
    Source("src/sub/b.pas");
    Source("c.pas");
    // A word that begins with '/' names a file that exists; "/L" stays the
    // switch that keeps comments.
    support::WriteFile(work_ + "/args.rsp", "src/a.pas\n" + work_ + "/c.pas\n/L\n");
    support::RunResult response = Prettify({"-W", "@args.rsp"});
    EXPECT_EQ(response.ExitCode, 0) << response.Err;
    EXPECT_EQ(NotRewritten({"src/a.pas", "c.pas"}), std::vector<std::string>{});
    EXPECT_EQ(NotRewritten({"src/sub/b.pas"}), std::vector<std::string>{"src/sub/b.pas"});

    support::RunResult capture = Prettify({"-C", ":C", "find src -name '*.pas'"});
    EXPECT_EQ(capture.ExitCode, 5) << capture.Err;
    EXPECT_EQ(Named(capture.Out), std::set<std::string>{"src/sub/b.pas"});
}

}  // namespace
