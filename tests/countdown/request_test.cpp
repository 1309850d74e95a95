// The one-word requests countdown answers in a DOS command tail, and the
// lines it must go on ignoring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "countdown/request.h"

namespace {

// Builds a tail as DOS lays it out: a length byte, the text, then a carriage return the length
// leaves out. " -?" becomes 03 20 2D 3F 0D. The length is one byte, so text must stay within 255
// characters.
Request Of(const std::string& text) {
    std::vector<uint8_t> tail = {static_cast<uint8_t>(text.size())};
    tail.insert(tail.end(), text.begin(), text.end());
    tail.push_back('\r');
    return RequestOfTail(tail.data());
}

TEST(CountdownRequest, AnswersHelpAndVersionAlone) {
    // Long names may be cut short and written in either case, and blanks or tabs around the word
    // are skipped. In the last entry the carriage return is counted in the length.
    const std::pair<const char*, Request> cases[] = {
        {" -?", Request::Help},         {" /?", Request::Help},         {" --help", Request::Help},
        {" --H", Request::Help},        {"\t--hel \t", Request::Help},  {" -V", Request::Version},
        {" /v", Request::Version},      {" --version", Request::Version}, {" --Vers", Request::Version},
        {" --v\r", Request::Version},
    };
    for (auto [tail, request] : cases) EXPECT_EQ(Of(tail), request) << tail;
}

TEST(CountdownRequest, CountsForEveryOtherLine) {
    // A request must be the only word, and a long name may be shortened to one letter but not to
    // none or extended.
    const char* const cases[] = {
        "",          " ",           " extra",     " --version extra", " -? -V",  " --",
        " -",        " --versions", " --helper",  " -vv",             " ?",      " --x",
        " -?x",      " @args",      " :C\"echo\"", " --help=1",       " \\?",
    };
    for (const char* tail : cases) EXPECT_EQ(Of(tail), Request::Count) << tail;
}

}  // namespace
