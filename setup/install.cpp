// The copy and move of the distribution. Each directory is copied with one
// "copy" line run by the command interpreter; what arrived is then checked
// file by file, so that a copy that failed, in part or because the
// interpreter never started, loses nothing when the sources are deleted.
#include "setup/install.h"

#include "frame/child.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "setup/dialogue.h"
#include "setup/messages.h"
#include "setup/settings.h"

namespace {

// DOS hands a program at most 126 characters of command tail; a longer copy
// line would reach the interpreter cut, naming another target.
const unsigned CommandTailRoom = 126;

const uint8_t EveryAttribute = dos::AttrReadOnly | dos::AttrHidden | dos::AttrSystem | dos::AttrVolume |
                               dos::AttrDirectory | dos::AttrArchive;

void JoinPath(StringRef path, Text directory, Text name) {
    CopyString(path, directory);
    AppendChar(path, '\\');
    AppendString(path, name);
}

Text NameOf(const dos::SearchRecord& entry) {
    unsigned length = 0;
    while (entry.Name[length]) ++length;
    return Text(entry.Name, static_cast<uint8_t>(length > 255 ? 255 : length));
}

// The target holds a file of that name and size.
bool Arrived(Text target, const dos::SearchRecord& source) {
    LineString path;
    JoinPath(path, target, NameOf(source));
    Asciiz name;
    MakeAsciiz(path, name);
    dos::SearchRecord found;
    uint8_t files = dos::AttrReadOnly | dos::AttrHidden | dos::AttrSystem | dos::AttrArchive;
    return dos::FindFirst(name.Chars, files, found) == dos::ErrorNone &&
           (found.Attribute & dos::AttrDirectory) == 0 && found.Size == source.Size;
}

// Both name the same directory, however each is spelled.
bool SameDirectory(Text a, Text b) {
    Asciiz pathA, pathB;
    MakeAsciiz(a, pathA);
    MakeAsciiz(b, pathB);
    char canonicalA[dos::TrueNameRoom], canonicalB[dos::TrueNameRoom];
    if (dos::TrueName(pathA.Chars, canonicalA) != dos::ErrorNone) return false;
    if (dos::TrueName(pathB.Chars, canonicalB) != dos::ErrorNone) return false;
    unsigned i = 0;
    while (canonicalA[i] == canonicalB[i] && canonicalA[i]) ++i;
    return canonicalA[i] == canonicalB[i];
}

// The copy, or false when it could not run: the line would not fit the
// command tail, or the interpreter could not be started.
bool RunCopy(Text source, Text target) {
    LineString line;
    // A blank after /c: some interpreters take the switch only as a word of
    // its own.
    CopyString(line, Text("/c copy "));
    AppendString(line, source);
    AppendString(line, Text("\\*.* "));
    if (line.Length() + target.Length > CommandTailRoom) return false;
    AppendString(line, target);
    return RunProgram(SetupSettings.ShellPath, line) == dos::ErrorNone;
}

// Walks the files of the directory and tells whether each arrived in the
// target; with `deleteArrived` the ones that did are deleted. Entries that
// are no files (subdirectories, a volume label) are no part of a copy.
bool CheckArrivals(Text directory, Text target, bool deleteArrived) {
    LineString pattern;
    JoinPath(pattern, directory, Text("*.*"));
    Asciiz search;
    MakeAsciiz(pattern, search);
    bool complete = true;
    dos::SearchRecord entry;
    for (uint16_t error = dos::FindFirst(search.Chars, EveryAttribute, entry); error == dos::ErrorNone;
         error = dos::FindNext(entry)) {
        if (entry.Name[0] == '.' || (entry.Attribute & (dos::AttrDirectory | dos::AttrVolume)) != 0) continue;
        if (!Arrived(target, entry)) {
            complete = false;
            continue;
        }
        if (!deleteArrived) continue;
        LineString path;
        JoinPath(path, directory, NameOf(entry));
        Asciiz name;
        MakeAsciiz(path, name);
        dos::DeleteFile(name.Chars);  // a read-only file stays, unreported
    }
    return complete;
}

// The database may have gone with the programs: it is read from where they
// are now, else from the distribution as before.
void LocateDatabaseAgain() {
    LineString list;
    CopyString(list, SetupSettings.BinDir);
    AppendString(list, Text(";bin;tools"));
    LocateMessageDatabaseIn(list);
}

void InstallDirectory(Text source, Text target, char action) {
    if (action != '1' && action != '2') return;
    // Onto itself a copy brings nothing, and deleting the sources would
    // delete the only copies.
    if (SameDirectory(source, target)) return;
    bool move = action == '2';
    bool complete = IsDirectory(target) && RunCopy(source, target) && CheckArrivals(source, target, move);
    if (move) LocateDatabaseAgain();
    if (!complete) ShowMessage(MessageFilesKept, target);
}

}  // namespace

void BuildManualCommand() {
    LineString& command = SetupSettings.ManualCommand;
    bool grep = SameText(SetupSettings.SearchTool, "grep");
    CopyString(command, grep ? Text("grep -i \"^%_1% *:\" ") : Text("fgrep -it \"%_1%\" "));
    AppendString(command, SetupSettings.BinDir);
    AppendString(command, Text("\\man.ini | cut -c10- | "));
    if (grep) AppendString(command, Text("tail -v -1 | "));
    AppendString(command, SetupSettings.Pager);
}

void CopyDistribution() {
    InstallDirectory("bin", SetupSettings.BinDir, SetupSettings.BinAction);
    InstallDirectory("lib", SetupSettings.LibDir, SetupSettings.LibAction);
    InstallDirectory("include", SetupSettings.IncludeDir, SetupSettings.IncludeAction);
}

bool DeleteSourceFiles(Text directory, Text target) { return CheckArrivals(directory, target, true); }
