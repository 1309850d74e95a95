// prettify: writes the words of a Pascal source that its word lists know in
// the case they give: the reserved words in one style, the routine names in
// another, the words of INCLUDE files as those files spell them.
#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "prettify/options.h"
#include "prettify/rewrite.h"
#include "prettify/wordlists.h"

namespace {

// Without arguments prettify is a filter from standard input to standard
// output.
ArgumentNode StandardStreams;

enum : uint16_t { MessageTooManyNames = 20 };

}  // namespace

int main() {
    StartTool("prettify");
    ParseCommandLine(PrettifyOptions, sizeof PrettifyOptions);
    // A name beyond the output would be silently dropped: "prettify *.pas"
    // in a directory of three files would overwrite the second with the
    // first's result. Refused before anything is read or written.
    if (ArgumentCount > 2) {
        ShowMessage(MessageTooManyNames);
        ExitProgram(1);
    }
    const ArgumentNode* argument = ArgumentList;
    if (argument == nullptr) {
        if (Interactive) {
            ShowCommonMessage(20);
            ExitProgram(2);
        }
        argument = &StandardStreams;
    }
    ChooseCaseStyles();
    Words.Init(sizeof(void*));
    if (!LoadWordLists()) ExitProgram(1);
    RewriteFile(argument);
    ExitProgram(0);
}
