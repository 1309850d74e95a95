// The command-line tokenizer: quoting, the '@' and ':' markers, '=', the
// kinds, the cut at 255 characters, and response files with their comments,
// line ends, missing last line ends and capture-file deletion.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "cmdline/tokenizer.h"
#include "pc/dos.h"
#include "pc/psp.h"
#include "support/run.h"
#include "support/text.h"

using support::S;

namespace {

std::string Describe(uint8_t kind, const std::string& token) {
    static const char* const names[] = {"Q", "O", "F", "P", "R"};
    return std::string(kind <= TokenResponse ? names[kind] : "?") + ":" + token;
}


void SetString(StringRef s, const std::string& text) {
    s.SetLength(text.size());
    for (size_t i = 0; i < s.Length(); ++i) s[i + 1] = text[i];
}

// Every test runs in a scratch directory of its own, so response files are
// named as plain relative names.
class TokenizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        home_ = here;
        ASSERT_EQ(chdir(scratch_.Path().c_str()), 0);
    }
    void TearDown() override {
        if (ResponseOpen) FinishResponseFile();
        ASSERT_EQ(chdir(home_.c_str()), 0);
    }

    void SetTail(const std::string& tail) {
        ASSERT_LE(tail.size(), 255u);
        ResetTokenizer();
        tail_[0] = static_cast<uint8_t>(tail.size());
        for (size_t i = 0; i < tail.size(); ++i) tail_[i + 1] = static_cast<uint8_t>(tail[i]);
        CommandTail = tail_;
    }

    // Opens a response-file token's file as the parser does: never a second
    // one while one is open, and a capture file marked for deletion.
    void OpenResponse(const String<255>& token) {
        bool capture = CaptureTokenPending;
        if (ResponseOpen) return;
        AssignText(ResponseFile, token);
        ResetText(ResponseFile);
        if (TakeTextError(ResponseFile) != 0) return;
        ResponseOpen = true;
        DeleteAtEnd = capture;
    }

    // All tokens of the tail, then "end" at the normal end of input or
    // "open:" with the token left inside quotes.
    std::vector<std::string> Tokens(const std::string& tail) {
        SetTail(tail);
        std::vector<std::string> out;
        String<255> pending{};
        String<255> token{};
        for (int guard = 0; guard < 100; ++guard) {
            if (!NextToken(pending, token)) {
                out.push_back(token.Empty() ? "end" : "open:" + S(token));
                return out;
            }
            out.push_back(Describe(TokenKind, S(token)));
            if (TokenKind == TokenResponse) OpenResponse(token);
        }
        out.push_back("no end");
        return out;
    }

    void Write(const std::string& name, const std::string& content) { support::WriteFile(scratch_ / name, content); }
    bool Exists(const std::string& name) { return support::FileExists(scratch_ / name); }

    support::ScratchDir scratch_;
    std::string home_;
    uint8_t tail_[256] = {};
};

struct TailCase {
    const char* tail;
    std::vector<std::string> tokens;
};

TEST_F(TokenizerTest, CommandTail) {
    const TailCase cases[] = {
        {"", {"end"}},
        {"   ", {"end"}},
        {"  a   b ", {"P:a", "P:b", "end"}},
        {"a\tb", {"P:a", "P:b", "end"}},
        {"--KEYWORDS=U", {"O:--KEYWORDS=", "P:U", "end"}},
        {"a=b=c", {"P:a=", "P:b=", "P:c", "end"}},
        {"=", {"P:=", "end"}},
        {"\"-x\"", {"Q:-x", "end"}},
        {"'-x'", {"Q:-x", "end"}},
        {"\"\" b", {"Q:b", "end"}},
        {"'' \"\" b", {"Q:b", "end"}},
        {"\"\"", {"end"}},
        {"@", {"P:@", "end"}},
        {":", {"P::", "end"}},
        {"@ :", {"P::", "end"}},
        {"@ name", {"R:name", "end"}},
        {": x", {"F:x", "end"}},
        {":D1.1.90", {"F:D1.1.90", "end"}},
        {"::x", {"F::x", "end"}},
        {"@\"name\"", {"Q:name", "end"}},
        {"-Ifoo\"bar baz\"", {"O:-Ifoobar baz", "end"}},
        {"a'b c'd", {"P:ab cd", "end"}},
        {"\"it's\" 'say \"hi\"'", {"Q:it's", "Q:say \"hi\"", "end"}},
        {"\"a=b\"", {"Q:a=b", "end"}},
        {"\"-\"", {"Q:-", "end"}},
        {"-", {"P:-", "end"}},
        {"/", {"P:/", "end"}},
        {"-ab /a //HELP", {"O:-ab", "O:/a", "O://HELP", "end"}},
        {"x@y a:b", {"P:x@y", "P:a:b", "end"}},
        {"x \"abc", {"P:x", "open:abc"}},
        {"x 'abc def", {"P:x", "open:abc def"}},
        {"x \"", {"P:x", "end"}},  // nothing inside the open quote: nothing to report
        // The option test comes before the lone markers; a quote keeps a token from being an option.
        {"@-x :-x", {"O:-x", "O:-x", "end"}},
        {"@- :/", {"R:-", "F:/", "end"}},
        {"\"\"-x", {"Q:-x", "end"}},
        // Markers are plain characters inside quotes.
        {"'@x' \":y\" '='", {"Q:@x", "Q::y", "Q:=", "end"}},
        // Before any character, a marker still sets the kind, whatever came before it.
        {"\"\":x @@x :@x", {"F:x", "R:x", "R:x", "end"}},
    };
    for (const TailCase& c : cases) EXPECT_EQ(Tokens(c.tail), c.tokens) << "tail: " << c.tail;
}

TEST_F(TokenizerTest, LongTokensAreCutAt255) {
    Write("long", std::string(300, 'a') + " b\r\n");
    std::vector<std::string> got = Tokens("@long");
    std::vector<std::string> want = {"R:long", "P:" + std::string(255, 'a'), "P:b", "end"};
    EXPECT_EQ(got, want);
    // A dropped '=' still ends the token.
    Write("equals", std::string(300, 'a') + "=b");
    got = Tokens("@equals");
    want = {"R:equals", "P:" + std::string(255, 'a'), "P:b", "end"};
    EXPECT_EQ(got, want);
    // A quoted token is cut the same way and still ends at its closing quote.
    Write("quoted", "\"" + std::string(260, 'q') + "\"x y");
    got = Tokens("@quoted");
    want = {"R:quoted", "Q:" + std::string(255, 'q'), "P:y", "end"};
    EXPECT_EQ(got, want);
    // The whole tail fits a token.
    std::string full(255, 'z');
    EXPECT_EQ(Tokens(full), (std::vector<std::string>{"P:" + full, "end"}));
}

struct FileCase {
    const char* what;
    std::map<std::string, std::string> files;
    const char* tail;
    std::vector<std::string> tokens;
};

TEST_F(TokenizerTest, ResponseFiles) {
    const FileCase cases[] = {
        {"comment line dropped", {{"r", "-a\r\n: comment\r\n"}}, "@r -b", {"R:r", "O:-a", "O:-b", "end"}},
        {"comment as the last line without line end", {{"r", "-a\r\n: comment"}}, "@r -b",
         {"R:r", "O:-a", "O:-b", "end"}},
        {"comment holding quotes", {{"r", "-a\r\n: it's \"open\r\n-c\r\n"}}, "@r -b",
         {"R:r", "O:-a", "O:-c", "O:-b", "end"}},
        {"unterminated quote in a last comment", {{"r", "-a\r\n: \"open"}}, "@r -b",
         {"R:r", "O:-a", "O:-b", "end"}},
        {"comment after a tab", {{"r", ":\tnote\nx\n"}}, "@r", {"R:r", "P:x", "end"}},
        {"comment after leading blanks", {{"r", "  : note\r\nx"}}, "@r", {"R:r", "P:x", "end"}},
        {"filter, not comment", {{"r", ":x\r\n"}}, "@r", {"R:r", "F:x", "end"}},
        {"comment text is not a token", {{"r", "a : b c\r\nd"}}, "@r", {"R:r", "P:a", "P:d", "end"}},
        {"line ends separate tokens", {{"r", "a\r\nb\nc\rd"}}, "@r", {"R:r", "P:a", "P:b", "P:c", "P:d", "end"}},
        {"blank lines", {{"r", "\r\n\r\n  a  \r\n\r\n"}}, "@r", {"R:r", "P:a", "end"}},
        {"'=' in a file", {{"r", "--K=\r\nU\r\n"}}, "@r", {"R:r", "O:--K=", "P:U", "end"}},
        {"zero bytes", {{"e", ""}}, "@e -b", {"R:e", "O:-b", "end"}},
        {"zero bytes at the end", {{"e", ""}}, "x @e", {"P:x", "R:e", "end"}},
        {"last token without line end, tail goes on", {{"r", "-a x"}}, "@r -b",
         {"R:r", "O:-a", "P:x", "O:-b", "end"}},
        {"last token without line end, tail ends", {{"r", "x"}}, "a @r", {"P:a", "R:r", "P:x", "end"}},
        {"tokens in the tail around the file", {{"r", "m\r\n"}}, "a @r z", {"P:a", "R:r", "P:m", "P:z", "end"}},
        {"Ctrl-Z ends the file", {{"r", "a\x1A" "b\r\n"}}, "@r c", {"R:r", "P:a", "P:c", "end"}},
        {"Ctrl-Z first", {{"r", "\x1A" "b\r\n"}}, "@r c", {"R:r", "P:c", "end"}},
        {"line end inside double quotes", {{"r", "\"abc\r\ndef\"\r\n"}}, "@r", {"R:r", "open: "}},
        {"line end inside single quotes", {{"r", "'abc\ndef'"}}, "@r", {"R:r", "open: "}},
        {"quote runs on into the tail", {{"r", "a \"b"}}, "@r c\" d", {"R:r", "P:a", "Q:b c", "P:d", "end"}},
        {"quote open at the end of everything", {{"r", "\"b"}}, "@r", {"R:r", "open:b"}},
        {"response file named inside one is not opened", {{"r", "@other\r\nx\r\n"}, {"other", "no\r\n"}}, "@r",
         {"R:r", "R:other", "P:x", "end"}},
        {"a name on the last line without line end follows the file", {{"r", "@other"}, {"other", "yes\r\n"}},
         "@r", {"R:r", "R:other", "P:yes", "end"}},
        {"quoted file name", {{"my file", "in\r\n"}}, "@\"my file\" @'my file'", {"Q:my file", "Q:my file", "end"}},
        {"missing file gives its token only", {}, "@missing x", {"R:missing", "P:x", "end"}},
    };
    for (const FileCase& c : cases) {
        for (const auto& [name, content] : c.files) Write(name, content);
        std::vector<std::string> got = Tokens(c.tail);
        EXPECT_EQ(got, c.tokens) << c.what;
        // At the normal end of input every response file has been finished.
        if (got.back() == "end") EXPECT_FALSE(ResponseOpen) << c.what;
        if (ResponseOpen) FinishResponseFile();
        for (const auto& file : c.files) EXPECT_TRUE(Exists(file.first)) << c.what << ": a user's file is kept";
    }
}

TEST_F(TokenizerTest, ResetStartsAtTheProgramsTail) {
    SetTail("x");
    ResponseOpen = true;
    DeleteAtEnd = true;
    CaptureTokenPending = true;
    TailPos = 7;
    ResetTokenizer();
    EXPECT_EQ(CommandTail, psp::CommandTail());
    EXPECT_EQ(TailPos, 1);
    EXPECT_FALSE(ResponseOpen);
    EXPECT_FALSE(DeleteAtEnd);
    EXPECT_FALSE(CaptureTokenPending);
}

TEST_F(TokenizerTest, PendingCaptureIsHandedOutWithoutReading) {
    SetTail("next");
    String<255> pending{};
    String<255> token{};
    SetString(pending, "CAPTURE.TMP");
    ASSERT_TRUE(NextToken(pending, token));
    EXPECT_EQ(S(token), "CAPTURE.TMP");
    EXPECT_EQ(TokenKind, TokenResponse);
    EXPECT_TRUE(CaptureTokenPending);
    EXPECT_FALSE(DeleteAtEnd);  // only opening the file as the response file marks it
    EXPECT_TRUE(pending.Empty());
    EXPECT_EQ(TailPos, 1);
    ASSERT_TRUE(NextToken(pending, token));
    EXPECT_EQ(S(token), "next");
    EXPECT_FALSE(CaptureTokenPending);
}

TEST_F(TokenizerTest, CaptureFileIsDeletedAtItsEnd) {
    Write("cap", "one two\r\n");
    SetTail("-a :Cdir -b");
    String<255> pending{};
    String<255> token{};
    std::vector<std::string> got;
    while (NextToken(pending, token)) {
        got.push_back(Describe(TokenKind, S(token)));
        if (TokenKind == TokenFilter) SetString(pending, "cap");  // the capture has run
        if (TokenKind == TokenResponse) OpenResponse(token);
        if (S(token) == "two") EXPECT_TRUE(Exists("cap")) << "still being read";
    }
    EXPECT_EQ(got, (std::vector<std::string>{"O:-a", "F:Cdir", "R:cap", "P:one", "P:two", "O:-b"}));
    EXPECT_FALSE(Exists("cap"));
    EXPECT_FALSE(DeleteAtEnd);
}

TEST_F(TokenizerTest, EmptyCaptureFileIsDeletedAtOnce) {
    Write("cap", "");
    SetTail(":Cx -b");
    String<255> pending{};
    String<255> token{};
    std::vector<std::string> got;
    while (NextToken(pending, token)) {
        got.push_back(Describe(TokenKind, S(token)));
        if (TokenKind == TokenFilter) SetString(pending, "cap");
        if (TokenKind == TokenResponse) OpenResponse(token);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"F:Cx", "R:cap", "O:-b"}));
    EXPECT_FALSE(Exists("cap"));
}

// A capture inside the user's own response file is refused by the parser; the
// user's file must survive its end.
TEST_F(TokenizerTest, CaptureInsideAResponseFileLeavesItAlone) {
    Write("mine", ":Cdir\r\nx\r\n");
    Write("cap", "captured\r\n");
    SetTail("@mine y");
    String<255> pending{};
    String<255> token{};
    std::vector<std::string> got;
    while (NextToken(pending, token)) {
        got.push_back(Describe(TokenKind, S(token)));
        if (TokenKind == TokenFilter) SetString(pending, "cap");
        if (TokenKind == TokenResponse) {
            if (ResponseOpen) {
                EXPECT_TRUE(CaptureTokenPending);
                EXPECT_FALSE(DeleteAtEnd);
            }
            OpenResponse(token);
        }
    }
    EXPECT_EQ(got, (std::vector<std::string>{"R:mine", "F:Cdir", "R:cap", "P:x", "P:y"}));
    EXPECT_TRUE(Exists("mine"));
    EXPECT_TRUE(Exists("cap"));  // refused, so not read; removing it is the parser's part
}

TEST_F(TokenizerTest, FinishResponseFileDeletesOnlyCaptures) {
    Write("keep", "a\r\n");
    Write("drop", "a\r\n");
    String<255> name{};
    SetTail("");
    SetString(name, "keep");
    OpenResponse(name);
    ASSERT_TRUE(ResponseOpen);
    FinishResponseFile();
    EXPECT_FALSE(ResponseOpen);
    EXPECT_TRUE(Exists("keep"));

    SetString(name, "drop");
    OpenResponse(name);
    ASSERT_TRUE(ResponseOpen);
    DeleteAtEnd = true;
    FinishResponseFile();
    EXPECT_FALSE(ResponseOpen);
    EXPECT_FALSE(DeleteAtEnd);
    EXPECT_FALSE(Exists("drop"));
}

// A read error must not pass for the end of the file: the scan stops, the
// file stays open with its error for the caller, who then finishes it, and
// reading goes on behind the response-file token.
TEST_F(TokenizerTest, ReadErrorIsLeftForTheCaller) {
    // The stream reads 128 bytes at a time; the second read fails.
    Write("r", "first\r\n" + std::string(200, 'b') + "\r\n");
    SetTail("@r x");
    String<255> pending{};
    String<255> token{};
    ASSERT_TRUE(NextToken(pending, token));
    OpenResponse(token);
    ASSERT_TRUE(ResponseOpen);
    ASSERT_TRUE(NextToken(pending, token));
    EXPECT_EQ(S(token), "first");
    dos::CloseFile(TextHandle(ResponseFile));
    NextToken(pending, token);  // the part before the failed read, dropped by the caller
    EXPECT_TRUE(ResponseOpen);
    EXPECT_NE(TakeTextError(ResponseFile), 0);
    FinishResponseFile();
    ASSERT_TRUE(NextToken(pending, token));
    EXPECT_EQ(S(token), "x");
    EXPECT_FALSE(NextToken(pending, token));
    EXPECT_TRUE(Exists("r"));
}

TEST_F(TokenizerTest, ReadErrorBeforeAnyCharacter) {
    Write("r", "never\r\n");
    SetTail("@r x");
    String<255> pending{};
    String<255> token{};
    ASSERT_TRUE(NextToken(pending, token));
    OpenResponse(token);
    ASSERT_TRUE(ResponseOpen);
    dos::CloseFile(TextHandle(ResponseFile));
    EXPECT_FALSE(NextToken(pending, token));
    EXPECT_TRUE(token.Empty());
    EXPECT_TRUE(ResponseOpen);
    EXPECT_NE(TakeTextError(ResponseFile), 0);
    FinishResponseFile();
    ASSERT_TRUE(NextToken(pending, token));
    EXPECT_EQ(S(token), "x");
}

}  // namespace
