// prettify in a project's own workflow: the project's word list found from
// the current directory upward (and no further than the top of a git tree),
// a planted list passed over, and the check's unified diff, compared hunk
// for hunk with what diff -U1 prints for each file and its -W result, a
// region left alone in it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/otheruser.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

class PrettifyProjectList : public ::testing::Test {
protected:
    void SetUp() override {
        chmod(scratch_.Path().c_str(), 0755);
        support::InstallPrettify(scratch_, "begin\r\nend\r\nvar\r\nprogram\r\n###\r\nWriteLn\r\n");
        // The project: a git tree with its list at the top, sources at
        // several levels, one already as the lists spell it.
        fs::create_directories(project_ + "/.git");
        fs::create_directories(project_ + "/src/units/deep");
        support::WriteFile(project_ + "/prettify.lst", "TFooBar\nHTTPClient\n");
        support::WriteFile(project_ + "/src/main.pas",
                           "program main;\nuses units;\nvar c: httpclient;\nbegin\n  c := nil;\n  c := nil;\n"
                           "  writeln('begin');\n  c := nil;\n{ prettify: off }\n  begin writeln end;\n"
                           "{ prettify: on }\n  c := nil;\nend.\n");
        support::WriteFile(project_ + "/src/units/u.pp", "var f: tfoobar;\r\nbegin end\r\n");
        support::WriteFile(project_ + "/src/units/deep/ok.pas", "BEGIN WriteLn END.\n");
    }

    support::RunResult Prettify(const std::vector<std::string>& args, const std::string& cwd,
                                const std::string& input = "") {
        support::RunOptions options;
        options.Cwd = cwd;
        options.Env = {"PATH=/usr/bin:/bin"};
        options.Stdin = input;
        return support::Run(tool_, args, options);
    }

    // What diff -U1 prints for two files, from its first hunk on. With
    // `minimal` diff takes the time to pair the lines one to one; without,
    // its speed heuristics may show an unchanged line between changed ones
    // as changed too, when the same line is frequent nearby.
    static std::string Hunks(const std::string& from, const std::string& to, bool minimal = false) {
        support::RunResult diff =
            support::RunShell(std::string("diff ") + (minimal ? "-d " : "") + "-U1 '" + from + "' '" + to + "'", "/");
        size_t first = diff.Out.find("@@");
        return first == std::string::npos ? "" : diff.Out.substr(first);
    }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
    std::string project_ = scratch_ / "project";
};

TEST_F(PrettifyProjectList, TheCheckShowsWhatWriteDoesAsDiffShowsIt) {
    fs::copy(project_, scratch_ / "before", fs::copy_options::recursive);
    support::RunResult check = Prettify({"-C", "--diff", "src"}, project_);
    EXPECT_EQ(check.ExitCode, 5) << check.Err;
    EXPECT_EQ(check.Err, "prettify: Files read: 3, to be rewritten: 2; words also from prettify.lst.\n");
    // -W honours the project's list.
    support::RunResult write = Prettify({"-W", "src"}, project_);
    EXPECT_EQ(write.ExitCode, 0) << write.Err;
    EXPECT_EQ(support::ReadFile(project_ + "/src/units/u.pp"), "VAR f: TFooBar;\r\nBEGIN END\r\n");
    std::string expected;
    for (const char* name : {"src/main.pas", "src/units/u.pp"}) {
        expected += std::string("--- a/") + name + "\n+++ b/" + name + "\n";
        expected += Hunks(scratch_ / ("before/" + std::string(name)), project_ + "/" + name);
    }
    EXPECT_EQ(check.Out, expected);
    EXPECT_NE(check.Out.find("+VAR c: HTTPClient;\n"), std::string::npos) << check.Out;
    // The region left alone is left alone by both.
    EXPECT_NE(support::ReadFile(project_ + "/src/main.pas").find("{ prettify: off }\n  begin writeln end;\n"),
              std::string::npos);
}

TEST_F(PrettifyProjectList, ARunFromASubdirectoryFindsTheSameList) {
    std::string deep = project_ + "/src/units/deep";
    support::RunResult check = Prettify({"-C", ".."}, deep);
    EXPECT_EQ(check.ExitCode, 5);
    EXPECT_EQ(check.Out, "../u.pp\n");
    EXPECT_EQ(check.Err, "prettify: Files read: 2, to be rewritten: 1; words also from ../../../prettify.lst.\n");
    // As a filter too, and the command line's lists spell over it.
    EXPECT_EQ(Prettify({}, deep, "tfoobar begin").Out, "TFooBar BEGIN");
    support::WriteFile(deep + "/mine.lst", "TFOOBAR\n");
    EXPECT_EQ(Prettify({"-I", "mine.lst"}, deep, "tfoobar").Out, "TFOOBAR");
    // --no-project reads none, and the closing line names none.
    check = Prettify({"--no-project", "-C", ".."}, deep);
    EXPECT_EQ(check.Err, "prettify: Files read: 2, to be rewritten: 1.\n");
    EXPECT_EQ(Prettify({"-N"}, deep, "tfoobar").Out, "tfoobar");
}

// The search ends at the top of a git tree (.git a directory or a file, as
// in a work tree); without one it goes on to the root.
TEST_F(PrettifyProjectList, TheSearchEndsAtTheTopOfAGitTree) {
    support::WriteFile(scratch_ / "prettify.lst", "TFOOBAR\n");
    fs::remove(project_ + "/prettify.lst");
    std::string src = project_ + "/src";
    EXPECT_EQ(Prettify({}, src, "tfoobar").Out, "tfoobar");
    fs::remove(project_ + "/.git");
    support::WriteFile(project_ + "/.git", "gitdir: elsewhere\n");
    EXPECT_EQ(Prettify({}, src, "tfoobar").Out, "tfoobar");
    fs::remove(project_ + "/.git");
    support::RunResult run = Prettify({"-C", "."}, src);
    EXPECT_EQ(run.Err, "prettify: Files read: 3, to be rewritten: 2; words also from ../../prettify.lst.\n");
    EXPECT_EQ(Prettify({}, src, "tfoobar").Out, "TFOOBAR");
}

// A list others may write, or another user's, is named and passed over,
// and the search goes on above it.
TEST_F(PrettifyProjectList, APlantedListIsPassedOver) {
    fs::remove_all(project_ + "/.git");
    support::WriteFile(scratch_ / "prettify.lst", "TFOOBAR\n");
    chmod((project_ + "/prettify.lst").c_str(), 0666);
    support::RunResult run = Prettify({}, project_ + "/src", "tfoobar");
    EXPECT_EQ(run.Out, "TFOOBAR");
    EXPECT_EQ(run.Err,
              "prettify: ../prettify.lst is passed over: it belongs to another user, or others may write it.\n");
}

TEST_F(PrettifyProjectList, AnotherUsersListIsPassedOver) {
    support::OtherUser other;
    REQUIRE_OTHER_USER(other);
    ASSERT_EQ(chown((project_ + "/prettify.lst").c_str(), other.Uid, other.Gid), 0);
    support::RunResult run = Prettify({}, project_, "tfoobar");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "tfoobar");
    EXPECT_EQ(run.Err, "prettify: prettify.lst is passed over: it belongs to another user, or others may write it.\n");
}

// A list that is found but cannot be read ends the run before any file is
// touched, as an INCLUDE list does.
TEST_F(PrettifyProjectList, AListThatCannotBeReadEndsTheRun) {
    // A file that opens but whose first read fails: the tool's own memory.
    fs::remove(project_ + "/prettify.lst");
    fs::create_symlink("/proc/self/mem", project_ + "/prettify.lst");
    support::RunResult run = Prettify({"-W", "src"}, project_);
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_EQ(run.Err, "prettify: Error reading the input prettify.lst\n");
    EXPECT_EQ(support::ReadFile(project_ + "/src/units/u.pp"), "var f: tfoobar;\r\nbegin end\r\n");
}

TEST_F(PrettifyProjectList, ADiffNeedsACheck) {
    support::RunResult run = Prettify({"-W", "--diff", "src"}, project_);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "prettify: DIFF shows what a check would change: give it with -C.\n");
    EXPECT_EQ(support::ReadFile(project_ + "/src/units/u.pp"), "var f: tfoobar;\r\nbegin end\r\n");
}

// Generated sources: changes at the first and the last line, runs of
// changes, gaps of one to four unchanged lines, CR LF and LF lines, a last
// line without its line feed, long lines; each diff is diff -U1's when diff
// pairs the lines one to one.
TEST_F(PrettifyProjectList, EveryDiffIsWhatDiffPrints) {
    std::mt19937 random(26);
    const std::vector<std::string> lines = {"begin", "  x := 1;", "end;", "  writeln(x);\r", "", "\r",
                                            "var y: integer; begin", std::string(700, 'x') + " begin"};
    fs::create_directory(scratch_ / "gen");
    std::string expected;
    for (int file = 0; file < 60; ++file) {
        std::string text;
        int count = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            text += lines[random() % (file % 3 == 0 ? 3 : lines.size())];
            if (i + 1 < count || random() % 2) text += '\n';
        }
        std::string name = "gen/f" + std::to_string(100 + file) + ".pas";
        support::WriteFile(scratch_ / name, text);
    }
    fs::copy(scratch_ / "gen", scratch_ / "old", fs::copy_options::recursive);
    support::RunResult check = Prettify({"-C", "--diff", "--no-project", "gen"}, scratch_.Path());
    ASSERT_EQ(Prettify({"-W", "--no-project", "gen"}, scratch_.Path()).ExitCode, 0);
    int changed = 0;
    for (int file = 0; file < 60; ++file) {
        std::string name = "f" + std::to_string(100 + file) + ".pas";
        std::string hunks = Hunks(scratch_ / ("old/" + name), scratch_ / ("gen/" + name), true);
        if (hunks.empty()) continue;
        ++changed;
        expected += "--- a/gen/" + name + "\n+++ b/gen/" + name + "\n" + hunks;
    }
    EXPECT_GT(changed, 30);
    EXPECT_EQ(check.ExitCode, 5);
    EXPECT_EQ(check.Out, expected);
    // And patch, given the diff, makes the old tree the new one.
    support::WriteFile(scratch_ / "check.diff", check.Out);
    fs::create_directory(scratch_ / "patched");
    fs::copy(scratch_ / "old", scratch_ / "patched/gen", fs::copy_options::recursive);
    support::RunResult patch = support::RunShell("patch -p1 -s < ../check.diff", scratch_ / "patched");
    EXPECT_EQ(patch.ExitCode, 0) << patch.Out << patch.Err;
    EXPECT_EQ(support::RunShell("diff -r gen patched/gen", scratch_.Path()).ExitCode, 0);
}

TEST_F(PrettifyProjectList, StandardInputIsNamedDash) {
    support::RunResult run = Prettify({"-C", "--diff"}, project_, "var v: httpclient;\nx\ny\nz\nw\nend");
    EXPECT_EQ(run.ExitCode, 5);
    EXPECT_EQ(run.Out,
              "--- a/-\n+++ b/-\n@@ -1,2 +1,2 @@\n-var v: httpclient;\n+VAR v: HTTPClient;\n x\n"
              "@@ -5,2 +5,2 @@\n w\n-end\n\\ No newline at end of file\n+END\n\\ No newline at end of file\n");
    // Nothing to change: no diff, and the held copy is gone.
    run = Prettify({"-C", "--diff"}, project_, "BEGIN\n");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "");
}

}  // namespace
