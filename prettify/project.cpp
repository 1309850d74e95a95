// The run over many files: each argument, and then each name beyond the
// arguments (namelist.h), walked with the file walk, each file passed
// through once (and again when it is rewritten), the failures kept as the
// worst exit code met, and the counts in one closing line.
#include "prettify/project.h"

#include "cmdline/filewalk.h"
#include "cmdline/namelist.h"
#include "frame/drivefault.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "prettify/diff.h"
#include "prettify/options.h"
#include "prettify/projectlist.h"
#include "prettify/rewrite.h"

namespace {

enum : uint16_t {
    MessageWriteSummary = 10,   // "Files read: $, rewritten: $."
    MessageSummary = 11,        // the summary with its numbers filled in
    MessageCheckSummary = 12,   // "Files read: $, to be rewritten: $."
    WithList = 17,              // 27 and 29: the same, naming the project's list
    MessageNotFound = 17,       // common
};

// The Pascal sources of a tree, when no MATCH option names others.
const char SourcePatterns[] = "*.PAS *.PP *.INC *.DPR *.LPR";

// The summary's text from the database, each '$' in turn replaced by the
// next number, then by the project's list.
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
        if (text[i] == '$' && next < 2) {
            AppendDecimal(line, numbers[next++]);
        } else if (text[i] == '$' && next == 2) {
            // A name, marked as a message's argument is.
            if constexpr (NamesMarked) AppendChar(line, NameOpens);
            AppendString(line, ProjectList);
            if constexpr (NamesMarked) AppendChar(line, NameCloses);
            ++next;
        } else {
            AppendChar(line, text[i]);
        }
    }
    ShowMessage(MessageSummary, line);
}

bool Replace;
bool Diff;
// The names -C lists end with a NUL rather than a line end.
bool NullEnded;
int32_t FilesRead;
int32_t FilesChanged;
uint8_t Failure;

const uint8_t SourceAttributes = dos::AttrReadOnly | dos::AttrArchive;

// The files one name stands for (an empty name: standard input, checked
// only), each passed through. A listed name that names a file is that
// file, and one that the exclusions or filters pass over is no fault.
void RunOverName(Text argument, bool listed) {
    LineString name;
    bool any = false;
    uint8_t lookUp = listed ? LookUpListedName(argument, SourceAttributes) : uint8_t(ListedNameToWalk);
    if (lookUp == ListedNamePassedOver) return;
    bool single = argument.Empty() || lookUp == ListedFile;
    bool walkFailed = WalkFailed();
    if (!single)
        StartFileWalk(argument, OptionValues[LetterIndex(MatchLetter)], SourcePatterns, SourceAttributes);
    CopyString(name, argument);
    while (single ? !any : NextWalkFile(name)) {
        any = true;
        bool standardInput = name.Empty();
        ++FilesRead;
        uint8_t code;
        uint8_t outcome = Diff ? DiffSource(name, code) : PassSource(name, Replace && !standardInput, code);
        if (outcome == SourceFailed && code > Failure) Failure = code;
        if (outcome != SourceDiffers) continue;
        ++FilesChanged;
        // A diff takes the name's place.
        if (!Replace && !Diff) WriteNameLine(OutputFile, DisplayName(name), NullEnded);
    }
    if (any) return;
    // A walk that could not search where the name leads has said why.
    if ((single || WalkFailed() == walkFailed) && !ShowDriveFault(FindDriveFault(argument)))
        ShowCommonNameMessage(MessageNotFound, argument);
    if (Failure < 3) Failure = 3;
}

}  // namespace

void RunOverFiles(const ArgumentNode* arguments, bool replace) {
    Replace = replace;
    Diff = !replace && OptionCount[LetterIndex(DiffLetter)] > 0;
    NullEnded = OptionCount[LetterIndex(NullLetter)] > 0;
    for (const ArgumentNode* argument = arguments; argument; argument = argument->Next)
        RunOverName(argument->Text, false);
    LineString name;
    while (NextListedName(name)) RunOverName(name, true);
    if (NameListFailure > Failure) Failure = NameListFailure;
    // An entry the walk could not reach fails the run as a file that
    // cannot be opened does.
    if (WalkFailed() && Failure < 3) Failure = 3;
    ShowSummary((replace ? MessageWriteSummary : MessageCheckSummary) + (ProjectList.Empty() ? 0 : WithList),
                FilesRead, FilesChanged);
    ExitProgram(Failure != 0 ? Failure : !replace && FilesChanged != 0 ? CheckFoundChanges : 0);
}
