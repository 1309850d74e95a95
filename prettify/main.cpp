// prettify: writes the words of a Pascal source that its word lists know in
// the case they give: the reserved words in one style, the routine names in
// another, the words of INCLUDE files as those files spell them. One input
// to one output, or many files rewritten or checked in place.
#include "cmdline/namelist.h"
#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "pc/names.h"
#include "prettify/options.h"
#include "prettify/project.h"
#include "prettify/projectlist.h"
#include "prettify/rewrite.h"
#include "prettify/wordlists.h"

namespace {

// Without arguments prettify is a filter from standard input to standard
// output.
ArgumentNode StandardStreams;

enum : uint16_t {
    MessageTooManyNames = 20,
    MessageDiffWithoutCheck = 28,
    MessageListWithoutRun = 44,
    MessageOptionAfterNames = 45,
    MessageNamesPastTail = 46,
};

}  // namespace

// On the host, xargs may pass more names than a command tail holds.
extern const bool names::TakesArgumentsBeyondTail = true;

int main() {
    StartTool("prettify");
    DatabaseMissing = NoteMissingDatabase;
    ParseCommandLine(PrettifyOptions, sizeof PrettifyOptions);
    // An option among the names past the command tail would not apply to
    // the names before it.
    if (names::OptionBeyondTail()) {
        ShowMessage(MessageOptionAfterNames);
        ExitProgram(1);
    }
    bool check = OptionCount[LetterIndex(CheckLetter)] > 0;
    bool replace = OptionCount[LetterIndex(WriteLetter)] > 0 && !check;
    // A name beyond the output would be silently dropped: "prettify *.pas"
    // in a directory of three files would overwrite the second with the
    // first's result. Refused before anything is read or written; a run
    // over many files takes every name.
    if (OptionCount[LetterIndex(FilesFromLetter)] > 0) {
        if (!check && !replace) {
            ShowMessage(MessageListWithoutRun);
            ExitProgram(1);
        }
        OpenNameList(OptionValues[LetterIndex(FilesFromLetter)]->Text, OptionCount[LetterIndex(NullLetter)] > 0);
    }
    if ((ArgumentCount > 2 || names::ArgumentsBeyondTail() != 0) && !check && !replace) {
        ShowMessage(ArgumentCount > 2 ? MessageTooManyNames : MessageNamesPastTail);
        ExitProgram(1);
    }
    // A diff is what a check shows in place of the names.
    if (OptionCount[LetterIndex(DiffLetter)] > 0 && !check) {
        ShowMessage(MessageDiffWithoutCheck);
        ExitProgram(1);
    }
    const ArgumentNode* argument = ArgumentList;
    if (argument == nullptr && !NamesBeyondArguments()) {
        // Files are rewritten in place only when they are named.
        if (Interactive || replace) {
            ShowCommonMessage(20);
            ExitProgram(2);
        }
        argument = &StandardStreams;
    }
    KeepComments = OptionCount[LetterIndex(KeepCommentsLetter)] > 0;
    ChooseCaseStyles();
    Words.Init(sizeof(void*));
    if (OptionCount[LetterIndex(NoProjectLetter)] == 0) FindProjectList();
    if (!LoadWordLists()) ExitProgram(1);
    if (check || replace) RunOverFiles(argument, replace);
    RewriteFile(argument);
    ExitProgram(0);
}
