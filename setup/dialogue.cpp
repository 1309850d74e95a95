// setup's dialogue. Every question, default label, answer letter and prompt
// is a message of setup's section, so the dialogue speaks the language of the
// database; answers are typed lines of standard input, read through the
// ScreenDevice on the console and from a file or pipe otherwise.
#include "setup/dialogue.h"

#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "setup/messages.h"
#include "setup/outcome.h"
#include "setup/settings.h"

namespace {

bool IsMessageLetter(char typed, uint16_t number) {
    LineString letter;
    MessageText(number, letter);
    return SameText(Text(&typed, 1), letter);
}

char UpperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The result of an answer, or false when it is refused.
bool ClassifyAnswer(uint16_t kind, Text typed, Text defaultText, StringRef answer) {
    if (typed.Empty()) {
        if (kind == YesNoQuestion) {
            LineString yes;
            MessageText(MessageYes, yes);
            CopyString(answer, SameText(defaultText, yes) ? Text("1") : Text("0"));
        } else {
            CopyString(answer, defaultText);
        }
        return true;
    }
    if (kind != YesNoQuestion && kind != ChoiceQuestion) {
        CopyString(answer, typed);
        return true;
    }
    if (typed.Length != 1) return false;
    char letter = UpperAsciiChar(typed[1]);
    if (kind == YesNoQuestion) {
        if (IsMessageLetter(letter, MessageYes)) CopyString(answer, Text("1"));
        else if (IsMessageLetter(letter, MessageNo)) CopyString(answer, Text("0"));
        else return false;
        return true;
    }
    if (IsMessageLetter(letter, MessageMove)) CopyString(answer, Text("2"));
    else if (IsMessageLetter(letter, MessageCopy)) CopyString(answer, Text("1"));
    else if (IsMessageLetter(letter, MessageNothing)) CopyString(answer, Text("0"));
    else return false;
    return true;
}

bool FindEntry(Text path, dos::SearchRecord& found) {
    Asciiz name;
    MakeAsciiz(path, name);
    return dos::FindFirst(name.Chars, dos::AttrDirectory, found) == dos::ErrorNone;
}

void ShowNotADirectory(Text path) {
    WriteName(MessageFile, path);
    ShowMessage(MessageNotADirectory);
}

// A target directory and what to do with the distribution's files for it.
// A kept proposal asks nothing more, unless CONFIG asks to offer the copy.
void AskDirectory(uint16_t question, StringRef directory, uint16_t actionQuestion, char& action) {
    LineString answer;
    AskQuestion(TextQuestion, question, 1, directory, answer);
    if (SameText(answer, directory) && !SetupSettings.ConfigGiven) {
        action = '0';
        return;
    }
    CopyString(directory, answer);
    LineString nothing;
    MessageText(MessageNothing, nothing);
    LineString choice;
    AskQuestion(ChoiceQuestion, actionQuestion, 2, nothing, choice);
    action = choice.Empty() ? '0' : choice[1];
    if (CheckTargetDirectory(directory)) action = '0';
}

}  // namespace

void AskQuestion(uint16_t kind, uint16_t first, uint16_t count, Text defaultText, StringRef answer) {
    for (uint16_t number = first; number < first + count; ++number) {
        WriteMessageText(number);
        WriteLineEnd(MessageFile);
    }
    WriteChar(MessageFile, '(');
    WriteMessageText(MessageDefaultLabel);
    WriteText(MessageFile, ": ");
    // A directory is shown as the machine names it; a choice is a word.
    if (kind == TextQuestion) WriteName(MessageFile, defaultText);
    else WriteText(MessageFile, defaultText);
    WriteText(MessageFile, "):");
    WriteLineEnd(MessageFile);
    for (;;) {
        WriteMessageText(kind);
        WriteChar(MessageFile, ' ');
        FlushText(MessageFile);
        LineString typed;
        ReadTextLine(StandardInput, typed);
        TakeTextError(StandardInput);
        WriteLineEnd(MessageFile);
        CheckBreak();
        TrimBoth(typed);
        if (ClassifyAnswer(kind, typed, defaultText, answer)) return;
    }
}

bool HasInterpreterCharacters(Text path) {
    for (unsigned pos = 1; pos <= path.Length; ++pos) {
        uint8_t c = static_cast<uint8_t>(path[pos]);
        if (c <= ' ' || c == 0x7F) return true;
        switch (c) {
        case '*': case '?': case '<': case '>': case '|': case '"':
        case '+': case '=': case ';': case ',': case '[': case ']':
            return true;
        default:
            break;
        }
    }
    return false;
}

bool IsDirectory(Text path) {
    if (HasInterpreterCharacters(path)) return false;
    dos::SearchRecord found;
    return FindEntry(path, found) && (found.Attribute & dos::AttrDirectory) != 0;
}

bool IsRefusedDirectory(Text path) {
    if (path.Empty()) return false;
    if (HasInterpreterCharacters(path)) return true;
    char last = path[path.Length];
    if (last == '\\' || last == ':') return true;
    dos::SearchRecord found;
    return FindEntry(path, found) && (found.Attribute & dos::AttrDirectory) == 0;
}

bool CheckTargetDirectory(Text path) {
    // A wildcard would search for other names, and the copy's interpreter
    // would read such a name as more than a directory.
    if (HasInterpreterCharacters(path)) {
        ShowPathMessage(MessageRefusedCharacter, path);
        return true;
    }
    dos::SearchRecord found;
    if (!FindEntry(path, found)) {
        ShowPathMessage(MessageNoDirectory, path);
        LineString yes;
        MessageText(MessageYes, yes);
        LineString answer;
        AskQuestion(YesNoQuestion, MessageCreateQuestion, 1, yes, answer);
        if (answer[1] != '1') return true;
        Asciiz name;
        MakeAsciiz(path, name);
        if (dos::CreateDirectory(name.Chars) != dos::ErrorNone) {
            ShowPathMessage(MessageCannotCreate, path);
            NoteIncomplete();
            return true;
        }
        return false;
    }
    if ((found.Attribute & dos::AttrDirectory) == 0) {
        ShowNotADirectory(path);
        return true;
    }
    return false;
}

void AskSettings() {
    AskDirectory(MessageBinDirQuestion, SetupSettings.BinDir, MessageBinActionQuestion, SetupSettings.BinAction);
    SetupSettings.LibAction = '0';
    SetupSettings.IncludeAction = '0';
    if (SetupSettings.BinOnly) return;
    AskDirectory(MessageLibDirQuestion, SetupSettings.LibDir, MessageLibActionQuestion, SetupSettings.LibAction);
    AskDirectory(MessageIncludeDirQuestion, SetupSettings.IncludeDir, MessageIncludeActionQuestion,
                 SetupSettings.IncludeAction);

    LineString flagDefault;
    MessageText(SetupSettings.UserFlag ? MessageYes : MessageNo, flagDefault);
    LineString answer;
    AskQuestion(YesNoQuestion, MessageUserFlagQuestion, 2, flagDefault, answer);
    SetupSettings.UserFlag = answer[1] == '1';
    AskQuestion(TextQuestion, MessageCompilerQuestion, 1, SetupSettings.Compiler, answer);
    CopyString(SetupSettings.Compiler, answer);
    AskQuestion(TextQuestion, MessageOptionsQuestion, 1, SetupSettings.CompilerOptions, answer);
    CopyString(SetupSettings.CompilerOptions, answer);
    AskQuestion(TextQuestion, MessageInlineQuestion, 2, SetupSettings.InlineTool, answer);
    CopyString(SetupSettings.InlineTool, answer);
    AskQuestion(TextQuestion, MessageDistDirQuestion, 2, SetupSettings.DistDir, answer);
    CopyString(SetupSettings.DistDir, answer);
}
