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

// The letter is fetched from the message database at each call, so the accepted letters change
// with its language.
bool IsMessageLetter(char typed, uint16_t number) {
    LineString letter;
    MessageText(number, letter);
    return SameText(Text(&typed, 1), letter);
}

// Only a to z change; a letter outside ASCII is compared as typed.
char UpperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The result of an answer, or false when it is refused.
bool ClassifyAnswer(uint16_t kind, Text typed, Text defaultText, StringRef answer) {
    // An empty line takes the default. For yes/no the default is a message letter, so it is turned
    // into a digit here, and a default other than the yes message counts as no.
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
    // A whole word such as "yes" is refused and the prompt comes again. Strings count from 1, so
    // typed[1] below is the first character.
    if (typed.Length != 1) return false;
    char letter = UpperAsciiChar(typed[1]);
    if (kind == YesNoQuestion) {
        if (IsMessageLetter(letter, MessageYes)) CopyString(answer, Text("1"));
        else if (IsMessageLetter(letter, MessageNo)) CopyString(answer, Text("0"));
        else return false;
        return true;
    }
    // The digits free callers from the language of the letters: InstallDirectory copies on '1',
    // moves on '2' and does nothing otherwise.
    if (IsMessageLetter(letter, MessageMove)) CopyString(answer, Text("2"));
    else if (IsMessageLetter(letter, MessageCopy)) CopyString(answer, Text("1"));
    else if (IsMessageLetter(letter, MessageNothing)) CopyString(answer, Text("0"));
    else return false;
    return true;
}

// With the directory attribute DOS returns ordinary files as well as directories, so callers test
// found.Attribute themselves. They also rule out wildcards first, since a pattern would match some
// other name.
bool FindEntry(Text path, dos::SearchRecord& found) {
    Asciiz name;
    MakeAsciiz(path, name);
    return dos::FindFirst(name.Chars, dos::AttrDirectory, found) == dos::ErrorNone;
}

void ShowNotADirectory(Text path) {
    WriteName(MessageFile, path);
    ShowMessage(MessageNotADirectory);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the path's root: C:\, C:, \ or nothing.
unsigned RootLength(Text path) {
    unsigned root = path.Length >= 2 && path[2] == ':' ? 2 : 0;
    return root < path.Length && IsSeparator(path[root + 1]) ? root + 1 : root;
}

// A directory typed with a separator at its end names the directory
// without it, unless the separator is the root's own.
void DropTrailingSeparators(StringRef path) {
    while (path.Length() > RootLength(path) && IsSeparator(path[path.Length()])) path.SetLength(path.Length() - 1);
}

// A target directory and what to do with the distribution's files for it.
// A kept proposal asks nothing more, unless CONFIG asks to offer the copy;
// an answer setup refuses is asked again.
void AskDirectory(uint16_t question, StringRef directory, uint16_t actionQuestion, char& action) {
    LineString answer;
    for (;;) {
        AskQuestion(TextQuestion, question, 1, directory, answer);
        DropTrailingSeparators(answer);
        if (SameText(answer, directory)) break;
        if (!ExplainRefusedDirectory(answer)) break;
    }
    if (SameText(answer, directory) && (!SetupSettings.ConfigGiven || IsRefusedDirectory(directory))) {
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

// Makes the directory, and first each directory above it that is missing,
// as mkdir -p does, naming each one made; a level that cannot be made is
// named and ends the attempt.
bool CreateWithParents(Text path) {
    // The first character of the last name in the level looked at.
    unsigned start = RootLength(path) + 1;
    for (unsigned end = start; end <= path.Length; ++end) {
        if (end < path.Length && !IsSeparator(path[end + 1])) continue;
        Text level(path.Chars, static_cast<uint8_t>(end));
        Text name(path.Chars + start - 1, static_cast<uint8_t>(end + 1 - start));
        start = end + 2;
        dos::SearchRecord found;
        // The dot names are no entries of their own below a root.
        if (name.Empty() || SameText(name, ".") || SameText(name, "..") || FindEntry(level, found)) continue;
        Asciiz asciiz;
        MakeAsciiz(level, asciiz);
        if (dos::CreateDirectory(asciiz.Chars) != dos::ErrorNone) {
            ShowPathMessage(MessageCannotCreate, level);
            return false;
        }
        ShowPathMessage(MessageCreated, level);
    }
    return true;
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
        bool read = ReadTextLine(StandardInput, typed);
        TakeTextError(StandardInput);
        WriteLineEnd(MessageFile);
        CheckBreak();
        // The end of input typed at the console (Ctrl-Z; on the host also
        // Ctrl-D) leaves the dialogue and keeps nothing of it. Answers from
        // a file or pipe that end leave the remaining questions at their
        // defaults.
        if (!read && HandleIsConsole(0)) {
            ShowMessage(MessageInputEnded);
            ExitProgram(3);
        }
        TrimBoth(typed);
        if (ClassifyAnswer(kind, typed, defaultText, answer)) return;
    }
}

bool HasInterpreterCharacters(Text path) {
    for (unsigned pos = 1; pos <= path.Length; ++pos) {
        // Unsigned, so that characters from 128 up are not negative and mistaken for control
        // characters by the test below. Backslash, colon and dot pass: C:\BIN gives false, C:\MY
        // DIR gives true for its blank.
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
    if (IsSeparator(last) || last == ':') return true;
    dos::SearchRecord found;
    return FindEntry(path, found) && (found.Attribute & dos::AttrDirectory) == 0;
}

bool ExplainRefusedDirectory(Text path) {
    if (!IsRefusedDirectory(path)) return false;
    if (HasInterpreterCharacters(path))
        // A wildcard would search for other names, and the copy's
        // interpreter would read such a name as more than a directory.
        ShowPathMessage(MessageRefusedCharacter, path);
    else if (IsSeparator(path[path.Length]) || path[path.Length] == ':')
        ShowPathMessage(MessageRootOrSeparator, path);
    else
        ShowNotADirectory(path);
    return true;
}

bool CheckTargetDirectory(Text path) {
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
        if (!CreateWithParents(path)) {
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
    // Both actions are set before the return for BinOnly, so CopyDistribution then finds '0' and
    // leaves lib and include alone.
    SetupSettings.LibAction = '0';
    SetupSettings.IncludeAction = '0';
    if (SetupSettings.BinOnly) return;
    AskDirectory(MessageLibDirQuestion, SetupSettings.LibDir, MessageLibActionQuestion, SetupSettings.LibAction);
    AskDirectory(MessageIncludeDirQuestion, SetupSettings.IncludeDir, MessageIncludeActionQuestion,
                 SetupSettings.IncludeAction);

    LineString flagDefault;
    // The flag goes out as the yes or no letter and comes back as a digit: a set flag with an
    // empty answer gives "1", which keeps it set.
    MessageText(SetupSettings.UserFlag ? MessageYes : MessageNo, flagDefault);
    LineString answer;
    AskQuestion(YesNoQuestion, MessageUserFlagQuestion, 2, flagDefault, answer);
    SetupSettings.UserFlag = answer[1] == '1';
    // From here each setting is the default of its own question, and an empty line keeps it. The
    // texts are stored unchecked, DistDir included, unlike newly entered target directories.
    AskQuestion(TextQuestion, MessageCompilerQuestion, 1, SetupSettings.Compiler, answer);
    CopyString(SetupSettings.Compiler, answer);
    AskQuestion(TextQuestion, MessageOptionsQuestion, 1, SetupSettings.CompilerOptions, answer);
    CopyString(SetupSettings.CompilerOptions, answer);
    AskQuestion(TextQuestion, MessageInlineQuestion, 2, SetupSettings.InlineTool, answer);
    CopyString(SetupSettings.InlineTool, answer);
    AskQuestion(TextQuestion, MessageDistDirQuestion, 2, SetupSettings.DistDir, answer);
    CopyString(SetupSettings.DistDir, answer);
}

void NoteRefusedDirectories() {
    bool refused = ExplainRefusedDirectory(SetupSettings.BinDir);
    if (!SetupSettings.BinOnly) {
        refused = ExplainRefusedDirectory(SetupSettings.LibDir) || refused;
        refused = ExplainRefusedDirectory(SetupSettings.IncludeDir) || refused;
    }
    if (refused) NoteIncomplete();
}
