// setup's settings and setup.cfg: nine lines of DOS text (the flag as 0 or 1,
// the inline tool, the compiler, its options, then the base, distribution,
// programs, library and include directories), written exactly as held.
#include "setup/settings.h"

#include "frame/drivefault.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/replace.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "pc/replace.h"
#include "setup/messages.h"
#include "setup/outcome.h"

SetupSettingsRecord SetupSettings;
const Text SettingsFileName("setup.cfg");

namespace {

TextFile SettingsFile;

void RemoveFile(Text name) {
    Asciiz path;
    MakeAsciiz(name, path);
    dos::DeleteFile(path.Chars);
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
        if (!ReadEditedLine(SettingsFile, line)) return true;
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
        ReadEditedLine(SettingsFile, target);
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
        DriveFault fault = FindDriveFault(SetupSettings.ConfigName);
        if (SetupSettings.Quiet || SetupSettings.ConfigGiven || fault.Error != dos::ErrorNone) {
            WriteLineEnd(MessageFile);
            EndAtDriveFault(fault);
            ShowCommonNameMessage(CommonFileNotFound, SetupSettings.ConfigName);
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
        ShowCommonNameMessage(CommonReadError, SetupSettings.ConfigName);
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
    // A setup.cfg that is read-only, a directory, or (on DOS) hidden or a
    // system file cannot be created anew, so it is not replaced: the name
    // cannot be made, which is no failed write.
    const uint8_t unreplaceable = dos::AttrReadOnly | dos::AttrHidden | dos::AttrSystem | dos::AttrDirectory;
    Asciiz target;
    MakeAsciiz(SettingsFileName, target);
    dos::SearchRecord found;
    bool refused = dos::FindFirst(target.Chars, unreplaceable | dos::AttrArchive, found) == dos::ErrorNone &&
                   (found.Attribute & unreplaceable);
    // The new file takes the old one's place only once it is complete, so
    // that no failure leaves the answers half saved, or none at all.
    Replacement saved;
    if (refused || BeginReplacement(saved, SettingsFileName, SettingsFile) != 0) {
        WriteLineEnd(MessageFile);
        ShowNameMessage(MessageMissingOrNotCreated, SettingsFileName);
        return;
    }
    WriteSettingLines();
    if (TakeTextError(SettingsFile) != 0) {
        bool device = TextIsDevice(SettingsFile);
        AbandonReplacement(saved, SettingsFile);
        WriteLineEnd(MessageFile);
        ShowNameMessage(device ? MessageDeviceWriteError : MessageWriteError, SettingsFileName);
        return;
    }
    if (uint16_t error = FinishReplacement(saved, SettingsFile)) {
        if (!saved.Temporary.Empty()) RemoveFile(saved.Temporary);
        WriteLineEnd(MessageFile);
        // Another program saved it in the meantime: its answers stay.
        bool changed = error == dos::ErrorChangedMeanwhile;
        ShowNameMessage(changed ? MessageChangedMeanwhile : MessageWriteError, SettingsFileName);
        if (changed) NoteIncomplete();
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
