// prettify as a user runs it: the case styles of both sections, the INCLUDE
// files, every rewriting rule, the input and output names, the replacement
// of the output, and every exit code of its table.
//
// The tool runs from a directory of its own with a small word list and no
// message database, so each message shows as its fallback line, which names
// the number.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// DOS text: every line ends with CR LF.
std::string DosLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

class PrettifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch_ / "bin");
        fs::copy_file(support::ToolPath("prettify"), tool_);
        WriteList({"begin", "END", "Program", "###", "WriteLn", "readln", "GR\x99\xE1"
                                                                        "E"});
    }

    void WriteList(const std::vector<std::string>& lines) { support::WriteFile(scratch_ / "bin/prettify.ini", DosLines(lines)); }

    support::RunResult Prettify(const std::vector<std::string>& args, const std::string& input = "",
                                std::vector<std::string> env = {}) {
        support::RunOptions options;
        options.Cwd = scratch_.Path();
        env.push_back("PATH=/usr/bin:/bin");
        options.Env = env;
        options.Stdin = input;
        return support::Run(tool_, args, options);
    }

    // The result of rewriting standard input.
    std::string Filter(const std::string& input, const std::vector<std::string>& args = {}) {
        support::RunResult result = Prettify(args, input);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        return result.Out;
    }

    static std::string Message(int number) {
        return "prettify: Error " + std::to_string(number) + " (error string database file not found)";
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch_.Path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const std::string& name : Files())
            if (name.size() > 4 && name.substr(name.size() - 4) == ".TMP") names.push_back(name);
        return names;
    }

    support::ScratchDir scratch_;
    std::string tool_ = scratch_ / "bin/prettify";
};

struct StyleCase {
    std::vector<std::string> args;
    const char* out;
};

// Keywords are upper case and routines as listed unless told otherwise; a
// style given without a value leaves that section's words as they stand.
TEST_F(PrettifyTest, EachStyleForEachSection) {
    const std::string source = "program p; Begin writeln; READLN end";
    const StyleCase cases[] = {
        {{}, "PROGRAM p; BEGIN WriteLn; readln END"},
        {{"-Ku"}, "PROGRAM p; BEGIN WriteLn; readln END"},
        {{"-Kl"}, "program p; begin WriteLn; readln end"},
        {{"--keywords=c"}, "Program p; begin WriteLn; readln END"},
        {{"-Rl", "-K"}, "program p; Begin writeln; readln end"},
        {{"-Ru"}, "PROGRAM p; BEGIN WRITELN; READLN END"},
        {{"--routines=L"}, "PROGRAM p; BEGIN writeln; readln END"},
        {{"-RC"}, "PROGRAM p; BEGIN WriteLn; readln END"},
        {{"-Kl", "-R"}, "program p; begin writeln; READLN end"},
        {{"-K", "-R"}, "program p; Begin writeln; READLN end"},
    };
    for (const StyleCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(Filter(source, c.args), c.out) << shown;
    }
}

// An invalid style is reported and the section's default applies.
TEST_F(PrettifyTest, InvalidStyleFallsBackToTheDefault) {
    support::RunResult result = Prettify({"-Kx", "--routines=UL"}, "begin writeln");
    // Its messages had no database: the run does the work but is no success.
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_NE(result.Err.find("prettify: tools.ini is missing"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "BEGIN WriteLn");
    EXPECT_NE(result.Err.find(Message(7)), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find(Message(8)), std::string::npos) << result.Err;
}

struct RuleCase {
    const char* name;
    std::string in;
    std::string out;
};

TEST_F(PrettifyTest, RewritingRules) {
    const std::string longRun(300, 'b');
    const RuleCase cases[] = {
        {"string untouched", "begin s := 'begin'; end", "BEGIN s := 'begin'; END"},
        {"double quotes", "x \"begin 'end\" end", "x \"begin 'end\" END"},
        {"apostrophe in quotes", "\"it's\" begin", "\"it's\" BEGIN"},
        {"quote touching words", "begin'end'end", "BEGIN'end'END"},
        {"exclamation mark", "begin ! begin 'end\r\nend", "BEGIN ! begin 'end\r\nEND"},
        {"exclamation mark in a string", "'!' begin", "'!' BEGIN"},
        {"pass ends at line feed only", "! begin\rend\nend", "! begin\rend\nEND"},
        {"digits join words, a number is read apart", "a1begin 2end", "a1begin 2END"},
        {"underscores join", "my_begin begin_ _end", "my_begin begin_ _end"},
        {"umlauts", "gr\x94\xE1" "e GR\x99\xE1" "E gr\x94\xE1" "er", "GR\x99\xE1" "E GR\x99\xE1" "E gr\x94\xE1" "er"},
        {"umlaut joins words", "begin\x84", "begin\x84"},
        {"word at the very end", "x end", "x END"},
        {"one letter input", "b", "b"},
        {"ends inside a string", "begin 'end", "BEGIN 'end"},
        {"empty input", "", ""},
        {"control bytes pass", std::string("begin\x1A\0end", 10), std::string("BEGIN\x1A\0END", 10)},
        {"run of 300 word characters", longRun + " end", longRun + " END"},
        {"run of 255 then a word", std::string(255, 'e') + "+end", std::string(255, 'e') + "+END"},
        {"comment words are rewritten", "{ begin } (* end *)", "{ BEGIN } (* END *)"},
    };
    for (const RuleCase& c : cases) EXPECT_EQ(Filter(c.in), c.out) << c.name;
}

// Strings and comments as Pascal reads them: a quote in a comment is text, a
// string ends at its closing quote or at the line end, comments do not nest,
// and an exclamation mark passes the rest of its line wherever it stands.
TEST_F(PrettifyTest, StringsAndComments) {
    const std::string blanks(4094, ' ');
    const RuleCase cases[] = {
        {"apostrophe in braces, a string on the same line", "{ don't } s := 'begin'; begin",
         "{ don't } s := 'begin'; BEGIN"},
        {"apostrophe in braces, a string on the next line", "{ don't }\r\ns := 'begin'; end",
         "{ don't }\r\ns := 'begin'; END"},
        {"apostrophe in (* *), a string on the same line", "(* it's *) s := 'end'; end", "(* it's *) s := 'end'; END"},
        {"apostrophe in (* *), a string on the next line", "(* it's *)\ns := 'end' end", "(* it's *)\ns := 'end' END"},
        {"apostrophe in //, a string on the next line", "// it's\r\ns := 'begin'; begin",
         "// it's\r\ns := 'begin'; BEGIN"},
        {"double quote in a comment", "{ 6\" } 'begin' begin", "{ 6\" } 'begin' BEGIN"},
        {"comment brackets in a string", "'{' begin '(*' end '//' begin", "'{' BEGIN '(*' END '//' BEGIN"},
        {"unterminated string, code on the next line", "s := 'begin\r\nbegin end", "s := 'begin\r\nBEGIN END"},
        {"unterminated string ends at a lone CR", "'begin\rbegin", "'begin\rBEGIN"},
        {"unterminated double quotes end at the line end", "\"begin\nbegin", "\"begin\nBEGIN"},
        {"doubled apostrophes", "'don''t begin' begin", "'don''t begin' BEGIN"},
        {"! in braces ends at the line feed, the comment at its closer",
         "{ begin ! begin } 'x begin\r\nbegin } end", "{ BEGIN ! begin } 'x begin\r\nBEGIN } END"},
        {"! in braces, the comment goes on past the line", "{ ! begin\r\nbegin } end", "{ ! begin\r\nBEGIN } END"},
        {"! in (* *)", "(* ! begin *) begin\nbegin *) end", "(* ! begin *) begin\nBEGIN *) END"},
        {"! in (* *), the comment goes on", "(* ! *\nbegin *) 'end'", "(* ! *\nBEGIN *) 'end'"},
        {"! in //", "// begin ! begin\r\nbegin", "// BEGIN ! begin\r\nBEGIN"},
        {"nothing opens after !", "! { (* 'begin\nbegin", "! { (* 'begin\nBEGIN"},
        {"(*) opens a comment", "(*) begin 'x *) begin 'end'", "(*) BEGIN 'x *) BEGIN 'end'"},
        {"(**) closes", "(**)'begin' begin", "(**)'begin' BEGIN"},
        {"// inside braces is text", "{ // } begin", "{ // } BEGIN"},
        {"{ inside // is text", "// { \r\nbegin } 'end'", "// { \r\nBEGIN } 'end'"},
        {"braces do not nest", "{ { } begin } 'end'", "{ { } BEGIN } 'end'"},
        {"(* *) and braces do not nest", "(* { *) begin } (* (* *) end", "(* { *) BEGIN } (* (* *) END"},
        {"a directive's text passes unchanged", "{$I begin.inc}", "{$I begin.inc}"},
        {"a lone ( and /", "a/begin (begin*) ( *end", "a/BEGIN (BEGIN*) ( *END"},
        {"a word across the block end", blanks + "begin", blanks + "BEGIN"},
        {"a bracket across the block end", std::string(4095, ' ') + "(* it's *) 'end' end",
         std::string(4095, ' ') + "(* it's *) 'end' END"},
        {"a long comment", "{ don't" + blanks + "} 'begin' begin", "{ don't" + blanks + "} 'begin' BEGIN"},
    };
    for (const RuleCase& c : cases) EXPECT_EQ(Filter(c.in), c.out) << c.name;
}

// A listed word with leading blanks can never match; a lower-case umlaut
// and a digit can. Trailing blanks go; lines are cut at 31.
TEST_F(PrettifyTest, ListLinesAndTheirKeys) {
    WriteList({"  begin", "end   \t", "gr\x94\xE1" "e", "x1", "# ", "#", "AVeryLongIdentifierNameOfThirtyOneXYZ", "### the routines",
               "### hashes", "WriteLn"});
    EXPECT_EQ(Filter("begin end gr\x94\xE1" "e x1 averylongidentifiernameofthirty writeln"),
                     "begin END GR\x94\xE1" "E X1 AVERYLONGIDENTIFIERNAMEOFTHIRTY WriteLn");
}

// The later word wins: routines over keywords, INCLUDE files over both, in
// the order given.
TEST_F(PrettifyTest, IncludeFilesInOrder) {
    support::WriteFile(scratch_ / "one.lst", DosLines({"BeGiN", "writeLN", "### not a section", "Extra"}));
    support::WriteFile(scratch_ / "two.lst", DosLines({"BEGin"}));
    WriteList({"begin", "writeln", "###", "Begin"});
    EXPECT_EQ(Filter("begin writeln extra"), "Begin WRITELN extra");
    EXPECT_EQ(Filter("begin writeln extra", {"-Ione.lst"}), "BeGiN writeLN Extra");
    EXPECT_EQ(Filter("begin writeln extra", {"-Ione.lst", "--include=two.lst"}), "BEGin writeLN Extra");
    // INCLUDE words keep their spelling whatever the styles say.
    EXPECT_EQ(Filter("begin writeln extra", {"-Ku", "-Rl", "-Ione.lst"}), "BeGiN writeLN Extra");
}

// Every INCLUDE list is tried and each one that fails is named; then the
// run ends with 3 before any file is read or written.
TEST_F(PrettifyTest, EveryIncludeIsTriedAndAFailureEndsTheRun) {
    support::WriteFile(scratch_ / "one.lst", DosLines({"Alpha"}));
    support::WriteFile(scratch_ / "three.lst", DosLines({"Gamma"}));
    fs::create_directory(scratch_ / "dir.lst");
    support::RunResult result =
        Prettify({"-Ione.lst", "-Imissing.lst", "-Ithree.lst", "-Iother.lst"}, "alpha gamma begin");
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find(Message(16)), std::string::npos) << result.Err;
    // missing.lst, other.lst, and once that the database is missing
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 3) << result.Err;

    support::WriteFile(scratch_ / "prog.pas", "begin");
    for (const char* mode : {"-W", "-C"}) {
        result = Prettify({mode, "-Idir.lst", "prog.pas"});
        EXPECT_EQ(result.ExitCode, 3) << mode;
        EXPECT_EQ(result.Out, "") << mode;
    }
    EXPECT_EQ(support::ReadFile(scratch_ / "prog.pas"), "begin");

    result = Prettify({"--include=", "-Ione.lst"}, "alpha");
    EXPECT_EQ(result.Out, "Alpha");
    EXPECT_NE(result.Err.find(Message(3)), std::string::npos) << result.Err;
}

// A word listed again replaces the stored spelling in the same memory: a
// list far longer than the heap loads when its distinct words fit, and the
// last spelling wins.
TEST_F(PrettifyTest, RepeatedWordsReuseTheirMemory) {
    auto spelling = [](int word, int round) {
        std::string text = "W" + std::to_string(1000 + word) + std::string(26, 'x');
        for (size_t i = 0; i < text.size(); ++i)
            if ((i + round) % 3 == 0 && text[i] >= 'a') text[i] = static_cast<char>(text[i] - 32);
        return text;
    };
    std::vector<std::string> lines;
    for (int round = 0; round < 10; ++round)
        for (int word = 0; word < 300; ++word) lines.push_back(spelling(word, round));
    support::WriteFile(scratch_ / "many.lst", DosLines(lines));
    support::RunResult result =
        Prettify({"-Imany.lst", "-Imany.lst", "-Imany.lst", "-Imany.lst"}, spelling(7, 0) + " " + spelling(299, 3));
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, spelling(7, 9) + " " + spelling(299, 9));
}

// A listed word of every length a list holds is found and re-cased, the
// pass summing its characters four at a time, and a word that differs from it
// only in its last or first character is left as it stands.
TEST_F(PrettifyTest, WordsOfEveryListedLengthAreFound) {
    auto spelling = [](size_t length) {
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            char letter = static_cast<char>('a' + (i * 7 + length) % 26);
            text += i % 2 == 0 ? static_cast<char>(letter - 32) : letter;
        }
        return text;
    };
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(c | 0x20);
        return text;
    };
    std::vector<std::string> lines = {"###"};
    for (size_t length = 1; length <= 31; ++length) lines.push_back(spelling(length));
    WriteList(lines);
    std::string input, expected;
    for (size_t length = 1; length <= 32; ++length) {
        std::string word = lower(spelling(length));
        std::string last = word, first = word;
        last.back() = last.back() == 'z' ? 'y' : 'z';
        first.front() = first.front() == 'z' ? 'y' : 'z';
        input += word + " " + last + " " + first + "\n";
        expected += (length <= 31 ? spelling(length) : word) + " " + last + " " + first + "\n";
    }
    EXPECT_EQ(Filter(input), expected);
}

TEST_F(PrettifyTest, InputGetsThePascalExtension) {
    support::WriteFile(scratch_ / "prog.pas", "begin");
    support::WriteFile(scratch_ / "prog.txt", "end");
    for (const char* name : {"prog", "prog.txt", "prog.", "PROG.PAS", "p?og", "pr*"}) {
        support::RunResult result = Prettify({name});
        EXPECT_EQ(result.ExitCode, 0) << name << result.Err;
        EXPECT_EQ(result.Out, "BEGIN") << name;
    }
}

TEST_F(PrettifyTest, WritesTheNamedOutput) {
    support::WriteFile(scratch_ / "prog.pas", "begin end");
    support::WriteFile(scratch_ / "out.pas", "old contents");
    support::RunResult result = Prettify({"prog", "out.pas"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(support::ReadFile(scratch_ / "out.pas"), "BEGIN END");
    EXPECT_EQ(support::ReadFile(scratch_ / "prog.pas"), "begin end");
    // A new output, and one in another directory: nothing else is left.
    fs::create_directory(scratch_ / "sub");
    EXPECT_EQ(Prettify({"prog", "new.pas"}).ExitCode, 0);
    EXPECT_EQ(Prettify({"prog", "sub/new.pas"}).ExitCode, 0);
    EXPECT_EQ(support::ReadFile(scratch_ / "new.pas"), "BEGIN END");
    EXPECT_EQ(support::ReadFile(scratch_ / "sub/new.pas"), "BEGIN END");
    EXPECT_EQ(Files(), (std::vector<std::string>{"bin", "new.pas", "out.pas", "prog.pas", "sub"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_ / "sub"), fs::directory_iterator{}), 1);
}

TEST_F(PrettifyTest, RewritesInPlace) {
    support::WriteFile(scratch_ / "prog.pas", "program x; begin end.");
    support::RunResult result = Prettify({"prog", "prog.pas"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(support::ReadFile(scratch_ / "prog.pas"), "PROGRAM x; BEGIN END.");
    EXPECT_EQ(Files(), (std::vector<std::string>{"bin", "prog.pas"}));
}

// A lone "-" is the empty name: as the output, like no output, standard
// output; as the input, standard input.
TEST_F(PrettifyTest, DashIsStandardOutput) {
    support::WriteFile(scratch_ / "prog.pas", "begin");
    support::RunResult result = Prettify({"prog", "-"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "BEGIN");
    EXPECT_EQ(Files(), (std::vector<std::string>{"bin", "prog.pas"}));
    result = Prettify({"-", "out.pas"}, "end");
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(support::ReadFile(scratch_ / "out.pas"), "END");
}

TEST_F(PrettifyTest, CtrlBreakEndsWith255) {
    support::RunOptions options;
    options.Cwd = scratch_.Path();
    support::RunResult result = support::Run(
        "/bin/sh", {"-c", "yes begin | timeout --preserve-status -s INT 0.3 " + tool_ + " > /dev/null"}, options);
    EXPECT_EQ(result.ExitCode, 255) << result.Err;
}

// When the old output cannot be replaced, it stays as it was, the result is
// kept in the temporary file beside it, and the run fails.
TEST_F(PrettifyTest, FailedReplacementKeepsBothFiles) {
    support::WriteFile(scratch_ / "prog.pas", "begin");
    support::WriteFile(scratch_ / "out.pas", "old");
    chmod((scratch_ / "out.pas").c_str(), 0444);  // read-only: DOS will not delete it
    support::RunResult result = Prettify({"prog", "out.pas"});
    EXPECT_EQ(result.ExitCode, 4);
    EXPECT_NE(result.Err.find(Message(6)), std::string::npos) << result.Err;
    EXPECT_EQ(support::ReadFile(scratch_ / "out.pas"), "old");
    std::vector<std::string> temporary = TempFiles();
    ASSERT_EQ(temporary.size(), 1u);
    EXPECT_EQ(support::ReadFile(scratch_ / temporary[0]), "BEGIN");
    EXPECT_EQ(Files().size(), 4u);  // bin, out.pas, prog.pas and the result
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string message;  // a line the messages hold; empty for none
    std::vector<std::string> env = {};
};

TEST_F(PrettifyTest, ExitCodes) {
    support::WriteFile(scratch_ / "a1.pas", "begin");
    support::WriteFile(scratch_ / "a2.pas", "begin");
    const ExitCase cases[] = {
        {"done", {"a1"}, 0, ""},
        {"help without its text is no success", {"-?"}, 3, "prettify: tools.ini is missing"},
        {"unknown option", {"--bogus", "a1"}, 1, Message(2)},
        {"several files match", {"a?"}, 1, Message(4)},
        {"no file matches", {"nothing"}, 3, Message(17)},
        {"no directory for the temporary file", {"a1", "none/out.pas"}, 4, Message(5)},
        {"out of memory for the word table", {"a1"}, 1, Message(23), {"PC_HEAP=4000"}},
    };
    for (const ExitCase& c : cases) {
        support::RunResult result = Prettify(c.args, "", c.env);
        EXPECT_EQ(result.ExitCode, c.code) << c.name << ": " << result.Err;
        if (!c.message.empty()) EXPECT_NE(result.Err.find(c.message), std::string::npos) << c.name << ": " << result.Err;
    }
}

TEST_F(PrettifyTest, MissingWordListEndsTheRun) {
    fs::remove(scratch_ / "bin/prettify.ini");
    support::RunResult result = Prettify({}, "begin");
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find(Message(16)), std::string::npos) << result.Err;
}

// 997 different words fit; the next one is refused before anything is
// rewritten.
TEST_F(PrettifyTest, FullWordTable) {
    std::vector<std::string> words;
    for (int n = 0; n < 997; ++n) words.push_back("w" + std::string(1, static_cast<char>('a' + n % 26)) +
                                                  std::string(1, static_cast<char>('a' + n / 26 % 26)) +
                                                  std::string(1, static_cast<char>('a' + n / 676)));
    WriteList(words);
    EXPECT_EQ(Filter("waaa wzza wzzb"), "WAAA WZZA wzzb");
    words.push_back("Overflow");
    WriteList(words);
    support::RunResult result = Prettify({}, "waaa");
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find(Message(9)), std::string::npos) << result.Err;
}

// A full table of the longest words fits in any heap that holds the table's
// slots: the words the heap cannot keep beside its reserve lie outside it,
// and a word listed again there takes its record over.
TEST_F(PrettifyTest, FullTableOfLongWordsInASmallHeap) {
    std::vector<std::string> words;
    for (int n = 0; n < 997; ++n) {
        std::string word = "Word";
        for (int rest = n, i = 0; i < 3; ++i, rest /= 26) word += static_cast<char>('a' + rest % 26);
        words.push_back(word + std::string(31 - word.size(), '_'));
    }
    std::vector<std::string> again = words;
    again[996][0] = 'w';
    words.insert(words.end(), again.begin(), again.end());
    WriteList(words);
    auto cased = [](std::string text, int (*to)(int)) {
        for (char& c : text) c = static_cast<char>(to(static_cast<unsigned char>(c)));
        return text;
    };
    std::string source = cased(words[0], tolower) + " " + cased(words[996], toupper);
    for (const char* heap : {"", "PC_HEAP=16384"}) {
        support::RunResult result = Prettify({}, source, {heap});
        EXPECT_EQ(result.ExitCode, 0) << heap << result.Err;
        EXPECT_EQ(result.Out, cased(source, toupper)) << heap;
        result = Prettify({"-Kc"}, source, {heap});
        EXPECT_EQ(result.Out, again[0] + " " + again[996]) << heap;
    }
    words.push_back("Overflow");
    WriteList(words);
    support::RunResult result = Prettify({}, "word0", {"PC_HEAP=16384"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find(Message(9)), std::string::npos) << result.Err;
}

TEST_F(PrettifyTest, ReadAndWriteErrors) {
    support::WriteFile(scratch_ / "prog.pas", "begin");
    // Standard input that cannot be read: a directory.
    support::RunOptions options;
    options.Cwd = scratch_.Path();
    support::RunResult result = support::Run("/bin/sh", {"-c", tool_ + " < ."}, options);
    EXPECT_EQ(result.ExitCode, 4);
    EXPECT_NE(result.Err.find(Message(18)), std::string::npos) << result.Err;
    // Standard output on a device that refuses every byte: message 48 names
    // it <stdout> and speaks of no disk.
    result = support::Run("/bin/sh", {"-c", tool_ + " prog > /dev/full"}, options);
    EXPECT_EQ(result.ExitCode, 4);
    EXPECT_NE(result.Err.find(Message(48)), std::string::npos) << result.Err;
}

// At the console with nothing to read prettify asks for input; with
// standard input redirected it is a filter.
TEST_F(PrettifyTest, NoInputAtTheConsole) {
    support::Terminal terminal("cd " + scratch_.Path() + " && " + tool_);
    EXPECT_EQ(terminal.WaitExit(), 2);
    EXPECT_EQ(Filter("begin"), "BEGIN");
}

// Typed lines are rewritten as they come: each line's result is written out
// when its line ends, before the next line is typed; a Ctrl-Z ends the input
// (the terminal's suspend key is switched off, as DOS has none).
TEST_F(PrettifyTest, TypedLinesAreWrittenLineByLine) {
    std::string out = scratch_ / "out";
    support::Terminal terminal("stty susp undef; cd " + scratch_.Path() + " && " + tool_ + " > " + out);
    auto waitForOutput = [&](const std::string& expected) {
        for (int i = 0; i < 100; ++i) {
            if (support::FileExists(out) && support::ReadFile(out) == expected) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    ASSERT_TRUE(terminal.WaitFor(""));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    terminal.Type("begin writeln('end')");
    terminal.SendKeys("Enter");
    EXPECT_TRUE(waitForOutput("BEGIN WriteLn('end')\r\n")) << support::ReadFile(out);
    terminal.Type("end.\x1a");
    terminal.SendKeys("Enter");
    EXPECT_EQ(terminal.WaitExit(), 0);
    EXPECT_EQ(support::ReadFile(out), "BEGIN WriteLn('end')\r\nEND.");
}

}  // namespace
