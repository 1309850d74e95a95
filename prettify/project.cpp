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
#include "prettify/diff.h"
#include "prettify/options.h"
#include "prettify/rewrite.h"

namespace {

enum : uint16_t {
    MessageWriteSummary = 10,   // "Files read: $, rewritten: $."
    MessageSummary = 11,        // the summary with its numbers filled in
    MessageCheckSummary = 12,   // "Files read: $, to be rewritten: $."
    MessageWriteSummaryWithList = 27,  // the same, and the project's list
    MessageCheckSummaryWithList = 28,
    MessageNotFound = 17,       // common
};

// The Pascal sources of a tree, when no MATCH option names others.
const char SourcePatterns[] = "*.PAS *.PP *.INC *.DPR *.LPR";

// The summary's text from the database, each '$' in turn replaced by the
// next number, then by the project's list.
void ShowSummary(uint16_t number, int32_t read, int32_t changed, Text projectList) {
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
        if (text[i] == '$' && next < 2) {
            AppendDecimal(line, numbers[next++]);
        } else if (text[i] == '$' && next == 2) {
            AppendString(line, projectList);
            ++next;
        } else {
            AppendChar(line, text[i]);
        }
    }
    ShowMessage(MessageSummary, line);
}

}  // namespace

void RunOverFiles(const ArgumentNode* arguments, bool replace, Text projectList) {
    int32_t read = 0;
    int32_t changed = 0;
    uint8_t failure = 0;
    bool diff = !replace && OptionCount[LetterIndex(DiffLetter)] > 0;
    LineString name;
    // A diff reads its source twice: standard input is held in a file.
    LineString held;
    for (const ArgumentNode* argument = arguments; argument; argument = argument->Next) {
        bool any = false;
        bool standardInput = argument->Text.Empty();
        if (standardInput && diff) {
            if (uint8_t code = HoldStandardInput(held)) {
                if (code > failure) failure = code;
                continue;
            }
        }
        if (!standardInput)
            StartFileWalk(argument->Text, OptionValues[LetterIndex(MatchLetter)], SourcePatterns,
                          dos::AttrReadOnly | dos::AttrArchive);
        else
            name.Clear();
        while (standardInput ? !any : NextWalkFile(name)) {
            any = true;
            ++read;
            uint8_t code;
            Text source = standardInput && diff ? Text(held) : Text(name);
            uint8_t outcome = PassSource(source, replace && !standardInput, code);
            if (outcome == SourceFailed && code > failure) failure = code;
            if (outcome != SourceDiffers) continue;
            ++changed;
            if (diff) {
                code = ShowDiff(source, standardInput ? Text("-") : DisplayName(name));
                if (code > failure) failure = code;
            } else if (!replace) {
                WriteTextLine(OutputFile, DisplayName(name));
            }
        }
        if (standardInput && diff) ReleaseStandardInput();
        if (!any) {
            ShowCommonMessage(MessageNotFound, argument->Text);
            if (failure < 3) failure = 3;
        }
    }
    bool listed = !projectList.Empty();
    ShowSummary(replace ? listed ? MessageWriteSummaryWithList : MessageWriteSummary
                : listed ? MessageCheckSummaryWithList : MessageCheckSummary,
                read, changed, projectList);
    ExitProgram(failure != 0 ? failure : !replace && changed != 0 ? CheckFoundChanges : 0);
}
