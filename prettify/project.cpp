// The run over many files: each argument walked with the file walk, each
// file passed through once (and again when it is rewritten), the failures
// kept as the worst exit code met, and the counts in one closing line.
#include "prettify/project.h"

#include "cmdline/filewalk.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "prettify/options.h"
#include "prettify/rewrite.h"

namespace {

enum : uint16_t {
    MessageWriteSummary = 10,   // "Files read: $, rewritten: $."
    MessageSummary = 11,        // the summary with its numbers filled in
    MessageCheckSummary = 12,   // "Files read: $, to be rewritten: $."
    MessageNotFound = 17,       // common
};

// The Pascal sources of a tree, when no MATCH option names others.
const char SourcePatterns[] = "*.PAS *.PP *.INC *.DPR *.LPR";

// The summary's text from the database, each '$' in turn replaced by the
// next number.
void ShowSummary(uint16_t number, int32_t read, int32_t changed) {
    LineString text;
    LineString line;
    MessageText(number, text);
    if (text.Empty()) {
        // Without the database its fallback line names the message.
        ShowMessage(number);
        return;
    }
    line.Clear();
    int32_t numbers[2] = {read, changed};
    unsigned next = 0;
    for (unsigned i = 1; i <= text.Length(); ++i) {
        if (text[i] == '$' && next < 2) AppendDecimal(line, numbers[next++]);
        else AppendChar(line, text[i]);
    }
    ShowMessage(MessageSummary, line);
}

}  // namespace

void RunOverFiles(const ArgumentNode* arguments, bool replace) {
    int32_t read = 0;
    int32_t changed = 0;
    uint8_t failure = 0;
    bool nullEnded = OptionCount[LetterIndex(NullLetter)] > 0;
    LineString name;
    for (const ArgumentNode* argument = arguments; argument; argument = argument->Next) {
        bool any = false;
        bool standardInput = argument->Text.Empty();
        if (!standardInput)
            StartFileWalk(argument->Text, OptionValues[LetterIndex(MatchLetter)], SourcePatterns,
                          dos::AttrReadOnly | dos::AttrArchive);
        else
            name.Clear();
        while (standardInput ? !any : NextWalkFile(name)) {
            any = true;
            ++read;
            uint8_t code;
            uint8_t outcome = PassSource(name, replace && !standardInput, code);
            if (outcome == SourceFailed && code > failure) failure = code;
            if (outcome != SourceDiffers) continue;
            ++changed;
            if (!replace) WriteNameLine(OutputFile, DisplayName(name), nullEnded);
        }
        if (!any) {
            ShowCommonNameMessage(MessageNotFound, argument->Text);
            if (failure < 3) failure = 3;
        }
    }
    ShowSummary(replace ? MessageWriteSummary : MessageCheckSummary, read, changed);
    ExitProgram(failure != 0 ? failure : !replace && changed != 0 ? CheckFoundChanges : 0);
}
