// prettify over a whole project: -C names exactly the files that -W then
// rewrites, each as the single-file filter rewrites it, the others left
// with their times; a second check finds nothing; wildcards descend only
// as far as their components, the filters and exclusions apply, and a
// failing file is named while the run goes on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// An old time, so that a file written by the run shows a new one.
const fs::file_time_type OldTime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);

class PrettifyProject : public ::testing::Test {
protected:
    void SetUp() override {
        chmod(scratch_.Path().c_str(), 0755);
        // A run that shows a message needs the database to end well.
        support::InstallPrettify(scratch_, "begin\r\nend\r\nunit\r\n###\r\nWriteLn\r\n");
        fs::create_directory(work_);
        chmod(work_.c_str(), 0777);
        // Several levels, every default extension, files already as listed
        // beside files to rewrite, and files that are no Pascal sources.
        Source("main.pas", "begin writeln('end') end.\r\n");
        Source("main.dpr", "BEGIN END.\r\n");
        Source("tool.lpr", "begin end.\r\n");
        Source("notes.txt", "begin\r\n");
        Source("src/a.pp", "unit a; begin end.\r\n");
        Source("src/ok.pp", "UNIT ok; BEGIN WriteLn END.\r\n");
        Source("src/inc/defs.inc", "{$I other.inc} begin\r\n");
        Source("src/inc/deep/er/x.pas", "writeln\r\n");
        Source("src/inc/deep/er/ok.inc", "WriteLn(1)\r\n");
        Source("lib/b.pas", "end\r\n");
        Source("lib/B.txt", "end\r\n");
        Source("empty/none.txt", "x\r\n");
    }

    void Source(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(work_ + "/" + name).parent_path());
        support::WriteFile(work_ + "/" + name, text);
        fs::last_write_time(work_ + "/" + name, OldTime);
        sources_[name] = text;
    }

    support::RunResult Prettify(const std::vector<std::string>& args, const std::string& input = "") {
        support::RunOptions options;
        options.Cwd = work_;
        options.Env = {"PATH=/usr/bin:/bin"};
        options.Stdin = input;
        return support::Run(tool_, args, options);
    }

    // What single-file prettify makes of a text, as a filter.
    std::string Filtered(const std::string& text) {
        support::RunResult run = Prettify({}, text);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return run.Out;
    }

    // The lines a check printed, each a name in DOS form.
    static std::set<std::string> Named(const std::string& out) {
        std::set<std::string> names;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::replace(line.begin(), line.end(), '\\', '/');
            names.insert(line);
        }
        return names;
    }

    // The sources whose contents or time changed since SetUp.
    std::set<std::string> Changed() const {
        std::set<std::string> changed;
        for (const auto& [name, text] : sources_)
            if (support::ReadFile(work_ + "/" + name) != text || fs::last_write_time(work_ + "/" + name) != OldTime)
                changed.insert(name);
        return changed;
    }

    std::vector<std::string> TempFiles() const { return support::TempFiles(work_, true); }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
    std::string work_ = scratch_ / "work";
    std::map<std::string, std::string> sources_;
};

TEST_F(PrettifyProject, CheckNamesWhatWriteRewritesAndASecondCheckFindsNothing) {
    const std::set<std::string> expected = {"main.pas", "tool.lpr", "src/a.pp", "src/inc/defs.inc",
                                            "src/inc/deep/er/x.pas", "lib/b.pas"};
    support::RunResult check = Prettify({"-C", "."});
    EXPECT_EQ(check.ExitCode, 5) << check.Err;
    std::set<std::string> named;
    for (std::string name : Named(check.Out)) named.insert(name.substr(name.rfind("./") == 0 ? 2 : 0));
    EXPECT_EQ(named, expected);
    EXPECT_EQ(Changed(), std::set<std::string>{}) << "a check writes nothing";

    support::RunResult write = Prettify({"--write", "."});
    EXPECT_EQ(write.ExitCode, 0) << write.Err;
    EXPECT_EQ(write.Out, "");
    EXPECT_EQ(Changed(), expected);
    for (const std::string& name : expected)
        EXPECT_EQ(support::ReadFile(work_ + "/" + name), Filtered(sources_[name])) << name;
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});

    support::RunResult again = Prettify({"-C", "."});
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(again.Out, "");
}

TEST_F(PrettifyProject, EachArgumentDescendsAsFarAsItSays) {
    struct Walk {
        std::vector<std::string> args;
        std::set<std::string> named;
    } walks[] = {
        {{"src"}, {"src/a.pp", "src/inc/defs.inc", "src/inc/deep/er/x.pas"}},
        {{"src/"}, {"src/a.pp", "src/inc/defs.inc", "src/inc/deep/er/x.pas"}},
        {{"*.pas"}, {"main.pas"}},
        {{"*/*.p?"}, {"src/a.pp"}},
        {{"src/*/*/*/*"}, {"src/inc/deep/er/x.pas"}},
        {{"src/inc/deep/../defs.inc"}, {"src/inc/deep/../defs.inc"}},
        // Names as given, whatever their extension; a wildcard for files
        // matches no directory.
        {{"notes.txt", "*"}, {"notes.txt", "main.pas", "tool.lpr"}},
        {{"-M", "*.txt", "."}, {"./notes.txt", "./lib/B.txt"}},
        {{"-M*.txt", "-M*.lpr", "lib", "main.pas"}, {"lib/B.txt", "main.pas"}},
        // The file list's filters and exclusions.
        {{":X*.inc", "src"}, {"src/a.pp", "src/inc/deep/er/x.pas"}},
        {{":S0-9", "."}, {"./lib/b.pas", "./src/inc/deep/er/x.pas"}},
    };
    for (const Walk& walk : walks) {
        std::vector<std::string> args = {"-C"};
        args.insert(args.end(), walk.args.begin(), walk.args.end());
        support::RunResult run = Prettify(args);
        EXPECT_EQ(run.ExitCode, 5) << walk.args.back() << run.Err;
        EXPECT_EQ(Named(run.Out), walk.named) << walk.args.back();
    }
    EXPECT_EQ(Changed(), std::set<std::string>{});
}

TEST_F(PrettifyProject, TheClosingLineCountsTheFiles) {
    support::RunResult run = Prettify({"-W", "src", "lib/*.pas"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "prettify: Files read: 6, rewritten: 4.\n");
    run = Prettify({"-C", "src", "lib/*.pas"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "prettify: Files read: 6, to be rewritten: 0.\n");
    Source("src/inc/late.inc", "end");
    run = Prettify({"-W", "src"});
    EXPECT_EQ(run.Err, "prettify: Files read: 6, rewritten: 1.\n");
}

TEST_F(PrettifyProject, StandardInputIsChecked) {
    support::RunResult run = Prettify({"-C"}, "BEGIN END");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    run = Prettify({"-C"}, "begin end");
    EXPECT_EQ(run.ExitCode, 5) << run.Err;
    EXPECT_EQ(run.Out, "<stdin>\n");
    run = Prettify({"-W"}, "begin end");
    EXPECT_EQ(run.ExitCode, 2) << "nothing named, nothing to write";
}

// What another user may not read or write. Root may do both, so the tool
// runs as nobody then.
std::string AsUnprivileged(const std::string& command) {
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " + command : command;
}

TEST_F(PrettifyProject, AFailingFileIsNamedAndTheOthersAreDone) {
    // Everything open to the unprivileged run but the two faults.
    for (const auto& entry : fs::recursive_directory_iterator(work_)) chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    chmod((work_ + "/src/a.pp").c_str(), 0000);
    chmod((work_ + "/lib").c_str(), 0555);
    support::RunOptions options;
    options.Cwd = work_;
    options.Env = {"PATH=/usr/bin:/bin"};
    support::RunResult run = support::Run("/bin/sh", {"-c", AsUnprivileged(tool_ + " -W src lib nosuch main.pas")}, options);
    chmod((work_ + "/lib").c_str(), 0777);
    chmod((work_ + "/src/a.pp").c_str(), 0666);
    EXPECT_EQ(run.ExitCode, 4) << "the highest failure's code";
    EXPECT_NE(run.Err.find("prettify: Cannot open src/a.pp"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("prettify: Cannot create a temporary file in " + work_ + "/lib."), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("prettify: File not found: nosuch"), std::string::npos) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/src/a.pp"), sources_["src/a.pp"]);
    EXPECT_EQ(support::ReadFile(work_ + "/lib/b.pas"), sources_["lib/b.pas"]);
    EXPECT_EQ(support::ReadFile(work_ + "/main.pas"), Filtered(sources_["main.pas"])) << "the run went on";
    EXPECT_EQ(support::ReadFile(work_ + "/src/inc/defs.inc"), Filtered(sources_["src/inc/defs.inc"]));
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});

    // A check's failure wins over its finding.
    run = Prettify({"-C", "nosuch", "main.dpr", "tool.lpr"});
    EXPECT_EQ(run.ExitCode, 3) << run.Err;
    EXPECT_EQ(Named(run.Out), std::set<std::string>{"tool.lpr"});
}

// A write that fails part-way (the file size limit) leaves that file as it
// was and no partial result; the next file is still done.
TEST_F(PrettifyProject, AWriteThatFailsPartWayLeavesTheFileWhole) {
    std::string big;
    for (int i = 0; i < 2000; ++i) big += "begin writeln end\r\n";
    Source("big.pas", big);
    support::RunOptions options;
    options.Cwd = work_;
    options.Env = {"PATH=/usr/bin:/bin"};
    support::RunResult run = support::Run("/bin/sh", {"-c", "ulimit -f 16; exec " + tool_ + " -W big.pas main.pas"}, options);
    EXPECT_EQ(run.ExitCode, 4);
    EXPECT_NE(run.Err.find("prettify: Error writing big.pas"), std::string::npos) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/big.pas"), big);
    EXPECT_EQ(support::ReadFile(work_ + "/main.pas"), Filtered(sources_["main.pas"]));
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// A break or a signal that asks the tool to end stops a run over many files
// at once: while a file's result is written every file is as it was; at a
// file's replacement that one file is whole and new and the rest as they
// were. No temporary file is left in either case.
TEST_F(PrettifyProject, ABreakOrASignalLeavesEveryFileOldOrNew) {
    struct Moment {
        int signal;
        std::string at;
        size_t rewritten;  // how many files the run leaves new
    };
    const Moment moments[] = {
        {SIGINT, "int21 ah=40", 0},
        {SIGTERM, "int21 ah=40", 0},
        {SIGINT, "replace bx=", 1},
        {SIGTERM, "replace bx=", 1},
    };
    const std::map<std::string, std::string> original = sources_;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at + " " + std::to_string(m.signal));
        for (const auto& [name, text] : original) Source(name, text);
        support::RunOptions options;
        options.Cwd = work_;
        options.Env = {"PATH=/usr/bin:/bin", "PC_RAISE=" + std::to_string(m.signal) + ":" + m.at};
        support::RunResult run = support::Run(tool_, {"-W", "."}, options);
        EXPECT_EQ(run.ExitCode, m.signal == SIGINT ? 255 : 128 + m.signal) << run.Err;
        size_t rewritten = 0;
        for (const auto& [name, text] : original) {
            std::string now = support::ReadFile(work_ + "/" + name);
            if (now == text) continue;
            EXPECT_EQ(now, Filtered(text)) << name;
            ++rewritten;
        }
        EXPECT_EQ(rewritten, m.rewritten);
        EXPECT_EQ(TempFiles(), std::vector<std::string>{});
    }
}

// More files in one directory than one batch holds, and a tree deeper than
// the walk could hold as a stack of directory listings.
TEST_F(PrettifyProject, ManyFilesAndDeepTrees) {
    std::set<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        std::string name = "many/f" + std::to_string(1000 + i * 7 % 100) + ".pas";
        Source(name, "begin");
        expected.insert(name);
    }
    std::string deep = "deep";
    for (int i = 0; i < 40; ++i) deep += "/d";
    Source(deep + "/z.inc", "end");
    expected.insert(deep + "/z.inc");
    support::RunResult run = Prettify({"-C", "many", "deep"});
    EXPECT_EQ(run.ExitCode, 5) << run.Err;
    EXPECT_EQ(Named(run.Out), expected);
    // In name order within the directory.
    std::string out = run.Out;
    EXPECT_LT(out.find("f1000.pas"), out.find("f1001.pas"));
    EXPECT_LT(out.find("f1098.pas"), out.find("f1099.pas"));
}

// A tree is what lies below the directory named: a link to somewhere else,
// a directory's or a file's, is passed over, so that no link planted in a
// tree leads a run out of it or round in a loop. Named, a link is taken.
TEST_F(PrettifyProject, ATreeIsWhatLiesBelowItsDirectory) {
    fs::create_directory_symlink(work_ + "/lib", work_ + "/src/elsewhere");
    fs::create_directory_symlink("..", work_ + "/src/inc/up");
    fs::create_symlink(work_ + "/lib/b.pas", work_ + "/src/b.pas");
    support::RunResult run = Prettify({"-C", "src"});
    EXPECT_EQ(run.ExitCode, 5) << run.Err;
    EXPECT_EQ(Named(run.Out), (std::set<std::string>{"src/a.pp", "src/inc/defs.inc", "src/inc/deep/er/x.pas"}));
    run = Prettify({"-W", "src"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(support::ReadFile(work_ + "/lib/b.pas"), sources_["lib/b.pas"]);
    EXPECT_TRUE(fs::is_symlink(work_ + "/src/b.pas"));
    run = Prettify({"-C", "src/b.pas", "src/elsewhere/*.pas"});
    EXPECT_EQ(Named(run.Out), (std::set<std::string>{"src/b.pas", "src/elsewhere/b.pas"}));
}

// Marks the bytes of the source that lie in comments, by Pascal's rules: a
// string ends at its quote or the line end, comments do not nest, and after
// a "!" nothing opens up to the line feed, though an open comment still
// ends at its closer.
std::vector<bool> CommentBytes(const std::string& s) {
    std::vector<bool> comment(s.size(), false);
    enum { Code, Brace, Paren, Line, String } mode = Code;
    char quote = 0;
    bool passing = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\n') passing = false;
        switch (mode) {
        case Code:
            if (passing) break;
            if (c == '!') passing = true;
            else if (c == '\'' || c == '"') mode = String, quote = c;
            else if (c == '{') mode = Brace;
            else if (c == '(' && i + 1 < s.size() && s[i + 1] == '*') mode = Paren, comment[i++] = true;
            else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') mode = Line, comment[i++] = true;
            break;
        case String:
            if (c == quote || c == '\r' || c == '\n') mode = Code;
            break;
        case Brace:
            if (c == '}') mode = Code, comment[i] = true;
            if (c == '!') passing = true;
            break;
        case Paren:
            if (c == '*' && i + 1 < s.size() && s[i + 1] == ')') mode = Code, comment[i++] = true, comment[i] = true;
            if (c == '!') passing = true;
            break;
        case Line:
            if (c == '\r' || c == '\n') mode = Code;
            if (c == '!') passing = true;
            break;
        }
        if (mode == Brace || mode == Paren || mode == Line) comment[i] = true;
    }
    return comment;
}

TEST_F(PrettifyProject, WithCommentsKeptEveryCommentIsTheSourcesAndTheRestAsWithout) {
    const std::string source =
        "{$I ctypes.inc} begin (* end *) end // begin\r\n"
        "{ don't } 'begin' begin (*) begin *) end {*) end} end\r\n"
        "writeln(* begin ! end *) begin ! { begin } begin\r\n"
        "{ begin ! end } begin // it's end\r\n"
        "'it''s (* end' begin { a\r\nmultiline begin } end\r\n"
        "//begin\nbegin{end}end(*end*)end";
    support::RunResult with = Prettify({"--comments=keep"}, source);
    support::RunResult without = Prettify({}, source);
    ASSERT_EQ(with.ExitCode, 0) << with.Err;
    ASSERT_EQ(with.Out.size(), source.size());
    ASSERT_EQ(without.Out.size(), source.size());
    std::vector<bool> comment = CommentBytes(source);
    std::string expected;
    for (size_t i = 0; i < source.size(); ++i) expected += comment[i] ? source[i] : without.Out[i];
    EXPECT_EQ(with.Out, expected);
    EXPECT_NE(with.Out, without.Out) << "the source's comments hold words to re-case";
    EXPECT_EQ(Prettify({"-L"}, source).Out, with.Out);

    // A file whose comments alone differ is as listed with them kept.
    Source("keep.pas", "BEGIN { begin } END (* end *) // writeln\r\n");
    EXPECT_EQ(Prettify({"-C", "-L", "keep.pas"}).ExitCode, 0);
    EXPECT_EQ(Prettify({"-C", "keep.pas"}).ExitCode, 5);
    EXPECT_EQ(Prettify({"-W", "--comments=keep", "keep.pas"}).ExitCode, 0);
    EXPECT_EQ(Changed(), std::set<std::string>{});
}

}  // namespace
