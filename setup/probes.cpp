// setup's probes of the machine it installs on.
#include "setup/probes.h"

#include "capacity.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/multiplex.h"
#include "setup/messages.h"
#include "setup/settings.h"

namespace {

// The installation check of 4DOS on the multiplex interrupt.
const uint16_t FourDosCheck = 0xD44D;
const uint16_t FourDosAnswer = 0x44DD;

// Found with the directory attribute: a directory, or a plain file.
bool EntryExists(Text name) {
    Asciiz path;
    MakeAsciiz(name, path);
    dos::SearchRecord found;
    return dos::FindFirst(path.Chars, dos::AttrDirectory, found) == dos::ErrorNone;
}

// Searches the PathList that ProbeEnvironment stores, so that probe must run before the pager and
// search tool probes. An empty result means the file was not found.
bool FoundAlongPath(Text fileName) {
    LineString directory;
    SearchPathList(fileName, SetupSettings.PathList, directory);
    return !directory.Empty();
}

void EndProbeLine(bool found) {
    WriteMessageText(found ? MessageFound : MessageNotFound);
    WriteLineEnd(MessageFile);
}

}  // namespace

void CheckDistribution() {
    if (!EntryExists("install")) {
        ShowNameMessage(MessageMissingOrNotCreated, "install");
        ExitProgram(3);
    }
    SetupSettings.BinOnly = false;
    // Without units the run still goes on when bin is there, and BinOnly records that case.
    if (!EntryExists("units")) {
        if (!EntryExists("bin")) {
            ShowNameMessage(MessageMissingOrNotCreated, "units");
            ExitProgram(3);
        }
        SetupSettings.BinOnly = true;
    }
}

void ProbeInterpreter() {
    // SetDefaultSettings picks its copy commands by this flag and ProbePager its pager, so both
    // must run after this probe.
    SetupSettings.Has4DOS = multiplex::Call(FourDosCheck, 0) == FourDosAnswer;
    WriteMessageText(SetupSettings.Has4DOS ? MessageFourDos : MessagePlainShell);
    WriteLineEnd(MessageFile);
    CopyString(SetupSettings.ShellName, SetupSettings.Has4DOS ? Text("4dos.com") : Text("command.com"));

    EnvironmentValue("COMSPEC", SetupSettings.ShellPath);
    if (!SetupSettings.ShellPath.Empty()) return;
    // PATH is read here directly because PathList is filled only later, by ProbeEnvironment. The
    // leading "." puts the current directory first.
    LineString list;
    CopyString(list, Text(".;"));
    LineString path;
    EnvironmentValue("PATH", path);
    AppendString(list, path);
    SearchPathList(SetupSettings.ShellName, list, SetupSettings.ShellPath);
    // The name is appended with no separator between, so the fallback directory ends in its own
    // backslash: "c:\" and "command.com" give "c:\command.com".
    if (SetupSettings.ShellPath.Empty()) CopyString(SetupSettings.ShellPath, Text("c:\\"));
    AppendString(SetupSettings.ShellPath, SetupSettings.ShellName);
}

void ProbeEnvironment() {
    LineString temporary;
    EnvironmentValue("TMP", temporary);
    // TEMP counts only when TMP is empty. Neither value is kept: they decide only whether the
    // message shows.
    if (temporary.Empty()) EnvironmentValue("TEMP", temporary);
    if (temporary.Empty()) ShowMessage(MessageNoTempDirectory);
    EnvironmentValue("PATH", SetupSettings.PathList);
    if (SetupSettings.PathList.Empty()) ShowMessage(MessageNoPath);
}

void ProbeBaseDirectory() {
    SettingPath& base = SetupSettings.BaseDir;
    base.Clear();
    AppendChar(base, static_cast<char>('A' + dos::CurrentDrive()));
    // DOS reports the directory without drive or leading backslash, so both are put in first.
    // Drive 2 with "SETUP" gives "C:\SETUP".
    AppendString(base, ":\\");
    char directory[PathCapacity(63) + 1];  // what DOS fills: 64 bytes
    // Drive 0 stands for the current drive. On an error the base falls back to the root.
    if (dos::CurrentDirectory(0, directory) != dos::ErrorNone) directory[0] = 0;
    unsigned length = 0;
    while (directory[length]) ++length;
    AppendString(base, Text(directory, static_cast<uint8_t>(length > 255 ? 255 : length)));
}

void ProbePager() {
    WriteMessageText(MessageLookingForPager);
    // Under 4DOS the path is not searched, as list is one of its own commands.
    bool found = SetupSettings.Has4DOS || FoundAlongPath("list.com") || FoundAlongPath("list.exe");
    CopyString(SetupSettings.Pager, found ? Text("list /s") : Text("more"));
    EndProbeLine(found);
}

void ProbeSearchTool() {
    WriteMessageText(MessageLookingForGrep);
    // BuildManualCommand chooses its pipeline by this name. The fallback fgrep is taken without a
    // search for it.
    bool found = FoundAlongPath("grep.com");
    CopyString(SetupSettings.SearchTool, found ? Text("grep") : Text("fgrep"));
    EndProbeLine(found);
    WriteLineEnd(MessageFile);
}
