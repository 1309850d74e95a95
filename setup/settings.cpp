// setup's settings and setup.cfg: nine lines of DOS text (the flag as 0 or 1,
// the inline tool, the compiler, its options, then the base, distribution,
// programs, library and include directories), written exactly as held.
#include "setup/settings.h"

#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/tempfile.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "setup/messages.h"

SetupSettingsRecord SetupSettings;
const Text SettingsFileName("setup.cfg");

namespace {

TextFile SettingsFile;

void RemoveFile(Text name) {
    Asciiz path;
    MakeAsciiz(name, path);
    dos::DeleteFile(path.Chars);
}

bool RenameFile(Text from, Text to) {
    Asciiz fromPath, toPath;
    MakeAsciiz(from, fromPath);
    MakeAsciiz(to, toPath);
    return dos::RenameFile(fromPath.Chars, toPath.Chars) == dos::ErrorNone;
}

void DirectoryBelowBase(StringRef directory, Text name) {
    CopyString(directory, SetupSettings.BaseDir);
    AppendString(directory, name);
}

// The first word of the flag line as a number, reduced to 8 bits. Blanks and
// empty lines before it are skipped; at the end of the file it reads as 0.
// False when the word is no number.
bool ReadFlagNumber(uint8_t& number) {
    number = 0;
    LineString line;
    for (;;) {
        if (!ReadTextLine(SettingsFile, line)) return true;
        if (TakeTextError(SettingsFile)) return false;
        TrimBoth(line);
        if (!line.Empty()) break;
    }
    unsigned pos = 1;
    bool negative = line[1] == '-';
    if (line[1] == '-' || line[1] == '+') ++pos;
    unsigned digits = 0;
    uint8_t value = 0;
    for (; pos <= line.Length() && line[pos] != ' ' && line[pos] != '\t'; ++pos, ++digits) {
        char c = line[pos];
        if (c < '0' || c > '9') return false;
        value = static_cast<uint8_t>(value * 10 + (c - '0'));
    }
    if (digits == 0) return false;
    number = negative ? static_cast<uint8_t>(0u - value) : value;
    return true;
}

// The texts of lines 2 to 9, in file order.
struct TextLines {
    LineString Inline, Compiler, Options;
    SettingPath Base, Dist, Bin, Lib, Include;
};

bool ReadTextLines(TextLines& lines) {
    // Each is cut to its capacity: a directory keeps the room of a path.
    StringRef targets[] = {lines.Inline, lines.Compiler, lines.Options, lines.Base,
                           lines.Dist,   lines.Bin,      lines.Lib,     lines.Include};
    for (StringRef target : targets) {
        ReadTextLine(SettingsFile, target);
        if (TakeTextError(SettingsFile)) return false;
    }
    return true;
}

void WriteSettingLines() {
    WriteTextLine(SettingsFile, SetupSettings.UserFlag ? Text("1") : Text("0"));
    WriteTextLine(SettingsFile, SetupSettings.InlineTool);
    WriteTextLine(SettingsFile, SetupSettings.Compiler);
    WriteTextLine(SettingsFile, SetupSettings.CompilerOptions);
    WriteTextLine(SettingsFile, SetupSettings.BaseDir);
    WriteTextLine(SettingsFile, SetupSettings.DistDir);
    WriteTextLine(SettingsFile, SetupSettings.BinDir);
    WriteTextLine(SettingsFile, SetupSettings.LibDir);
    WriteTextLine(SettingsFile, SetupSettings.IncludeDir);
}

// Puts the complete new file in place of setup.cfg: the old one is renamed
// aside first and deleted only once the new one has its name, and comes back
// when the new one cannot take it.
bool ReplaceSettingsFile(Text newFile, bool exists) {
    if (!exists) return RenameFile(newFile, SettingsFileName);
    LineString aside;
    aside.Clear();
    MakeTempName(Text("."), aside);
    if (aside.Empty()) return false;
    RemoveFile(aside);  // made empty only to reserve the name
    if (!RenameFile(SettingsFileName, aside)) return false;
    if (!RenameFile(newFile, SettingsFileName)) {
        RenameFile(aside, SettingsFileName);
        return false;
    }
    RemoveFile(aside);
    return true;
}

}  // namespace

void SetDefaultSettings() {
    SetupSettings.UserFlag = false;
    DirectoryBelowBase(SetupSettings.DistDir, "\\dist");
    DirectoryBelowBase(SetupSettings.BinDir, "\\bin");
    DirectoryBelowBase(SetupSettings.IncludeDir, "\\include");
    DirectoryBelowBase(SetupSettings.LibDir, "\\lib");
    CopyString(SetupSettings.InlineTool, Text("inline"));
    CopyString(SetupSettings.Compiler, Text("tpc"));
    CopyString(SetupSettings.CompilerOptions, Text("/$g+ $(DFLAG) /u$(LIB) /o$(LIB) /i$(INCLUDE)"));
    CopyString(SetupSettings.CopyCommand, SetupSettings.Has4DOS ? Text("copy /u") : Text("copy"));
    CopyString(SetupSettings.TreeCopyCommand,
               SetupSettings.Has4DOS ? Text("copy /s/u") : Text("echo v|xcopy /s/e"));
}

void ReadSettings() {
    WriteMessageText(MessageReading);
    AssignText(SettingsFile, SetupSettings.ConfigName);
    ResetText(SettingsFile);
    if (TakeTextError(SettingsFile)) {
        if (SetupSettings.Quiet || SetupSettings.ConfigGiven) {
            WriteLineEnd(MessageFile);
            ShowCommonMessage(CommonFileNotFound, SetupSettings.ConfigName);
            ExitProgram(3);
        }
        WriteMessageText(MessageNoneFound);
        WriteLineEnd(MessageFile);
        return;
    }
    uint8_t flag;
    TextLines lines;
    bool read = ReadFlagNumber(flag) && ReadTextLines(lines);
    CloseText(SettingsFile);
    TakeTextError(SettingsFile);
    if (!read) {
        WriteLineEnd(MessageFile);
        ShowCommonMessage(CommonReadError, SetupSettings.ConfigName);
        // Going on with defaults the user did not ask for would install
        // something else than the named answers say.
        if (SetupSettings.Quiet || SetupSettings.ConfigGiven) ExitProgram(4);
        return;
    }
    SetupSettings.UserFlag = flag == 1;
    CopyString(SetupSettings.InlineTool, lines.Inline);
    CopyString(SetupSettings.Compiler, lines.Compiler);
    CopyString(SetupSettings.CompilerOptions, lines.Options);
    CopyString(SetupSettings.BaseDir, lines.Base);
    CopyString(SetupSettings.DistDir, lines.Dist);
    CopyString(SetupSettings.BinDir, lines.Bin);
    CopyString(SetupSettings.LibDir, lines.Lib);
    CopyString(SetupSettings.IncludeDir, lines.Include);
    WriteMessageText(MessageFound);
    WriteLineEnd(MessageFile);
}

void WriteSettings() {
    WriteMessageText(MessageSaving);
    // Made in the current directory, so that putting it in place is a rename.
    LineString newFile;
    newFile.Clear();
    MakeTempName(Text("."), newFile);
    // A setup.cfg that is read-only, a directory, or (on DOS) hidden or a
    // system file cannot be created anew, so it is not replaced: the name
    // cannot be made, which is no failed write.
    const uint8_t unreplaceable = dos::AttrReadOnly | dos::AttrHidden | dos::AttrSystem | dos::AttrDirectory;
    Asciiz target;
    MakeAsciiz(SettingsFileName, target);
    dos::SearchRecord found;
    bool exists = dos::FindFirst(target.Chars, unreplaceable | dos::AttrArchive, found) == dos::ErrorNone;
    bool created = false;
    if (!newFile.Empty() && !(exists && (found.Attribute & unreplaceable))) {
        AssignText(SettingsFile, newFile);
        RewriteText(SettingsFile);
        created = TakeTextError(SettingsFile) == 0;
    }
    if (!created) {
        if (!newFile.Empty()) RemoveFile(newFile);
        WriteLineEnd(MessageFile);
        ShowMessage(MessageMissingOrNotCreated, SettingsFileName);
        return;
    }
    WriteSettingLines();
    bool written = TakeTextError(SettingsFile) == 0;
    CloseText(SettingsFile);
    if (TakeTextError(SettingsFile)) written = false;
    if (!written || !ReplaceSettingsFile(newFile, exists)) {
        RemoveFile(newFile);
        WriteLineEnd(MessageFile);
        ShowMessage(MessageWriteError, SettingsFileName);
        return;
    }
    WriteMessageText(MessageFound);
    WriteLineEnd(MessageFile);
}

void SettingText(char selector, StringRef text) {
    text.Clear();
    switch (selector) {
    case '1': CopyString(text, SetupSettings.UserFlag ? Text("1 ") : Text("0 ")); break;
    case '2': CopyString(text, SetupSettings.InlineTool); break;
    case '3': CopyString(text, SetupSettings.Compiler); break;
    case '4': CopyString(text, SetupSettings.CompilerOptions); break;
    case '5': CopyString(text, SetupSettings.CopyCommand); break;
    case '6': CopyString(text, SetupSettings.TreeCopyCommand); break;
    case '7': CopyString(text, SetupSettings.BaseDir); break;
    case '8': CopyString(text, SetupSettings.DistDir); break;
    case '9': CopyString(text, SetupSettings.BinDir); break;
    case 'a': CopyString(text, SetupSettings.LibDir); break;
    case 'b': CopyString(text, SetupSettings.ManualCommand); break;
    case 'c': CopyString(text, SetupSettings.SearchTool); break;
    case 'd': CopyString(text, SetupSettings.IncludeDir); break;
    case 'e': CopyString(text, SetupSettings.Pager); break;
    default: break;
    }
}
