// prettify: writes the words of a Pascal source that its word lists know in
// the case they give: the reserved words in one style, the routine names in
// another, the words of INCLUDE files as those files spell them.
#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "prettify/rewrite.h"
#include "prettify/wordlists.h"

namespace {

constexpr OptionSpec PrettifyOptions[] = {
    OptionRow("HELP", "", '?', 0),
    OptionRow("INCLUDE", "", 'I', OptionRepeatable | OptionTakesValue),
    OptionRow("KEYWORDS", "U", 'K', OptionTakesValue),
    OptionRow("KEYWORDS", "L", 'K', OptionTakesValue),
    OptionRow("KEYWORDS", "C", 'K', OptionTakesValue),
    OptionRow("ROUTINES", "U", 'R', OptionTakesValue),
    OptionRow("ROUTINES", "L", 'R', OptionTakesValue),
    OptionRow("ROUTINES", "C", 'R', OptionTakesValue),
};
static_assert(sizeof PrettifyOptions == 256, "prettify's table has eight rows");

// Without arguments prettify is a filter from standard input to standard
// output.
ArgumentNode StandardStreams;

}  // namespace

int main() {
    StartTool("prettify");
    ParseCommandLine(PrettifyOptions, sizeof PrettifyOptions);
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
