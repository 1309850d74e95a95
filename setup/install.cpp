// The copy and move of the distribution. Each directory is copied with one
// "copy" line run by the command interpreter; what arrived is then compared
// with its source byte for byte, so that a copy that failed, in part or
// because the interpreter never started, loses nothing when the sources are
// deleted, and the run ends with 4. A target file that the copy created and
// that did not arrive whole is deleted: a partial program would hang when
// run.
#include "setup/install.h"

#include "frame/child.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "setup/database.h"
#include "setup/dialogue.h"
#include "setup/messages.h"
#include "setup/outcome.h"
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

// A file's bytes, read in blocks; the distribution's files are small.
const uint16_t CompareBlock = 512;
uint8_t SourceBlock[CompareBlock];
uint8_t TargetBlock[CompareBlock];

bool OpenForCompare(Text path, uint16_t& handle) {
    Asciiz name;
    MakeAsciiz(path, name);
    return dos::OpenFile(name.Chars, dos::AccessRead, handle) == dos::ErrorNone;
}

// Both files hold the same bytes, read to their ends without an error.
bool SameContents(Text sourcePath, Text targetPath) {
    uint16_t source, target;
    if (!OpenForCompare(sourcePath, source)) return false;
    if (!OpenForCompare(targetPath, target)) {
        dos::CloseFile(source);
        return false;
    }
    bool same = true;
    for (;;) {
        uint16_t fromSource = 0, fromTarget = 0;
        if (dos::ReadFile(source, SourceBlock, CompareBlock, fromSource) != dos::ErrorNone ||
            dos::ReadFile(target, TargetBlock, CompareBlock, fromTarget) != dos::ErrorNone ||
            fromSource != fromTarget) {
            same = false;
            break;
        }
        if (fromSource == 0) break;
        for (uint16_t i = 0; i < fromSource && same; ++i) same = SourceBlock[i] == TargetBlock[i];
        if (!same) break;
    }
    dos::CloseFile(source);
    dos::CloseFile(target);
    return same;
}

// Both name the same directory or file, however each is spelled.
bool SamePlace(Text a, Text b) {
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

// The DOS path of a name in a directory.
void PathIn(Asciiz& path, Text directory, Text name) {
    LineString joined;
    JoinPath(joined, directory, name);
    MakeAsciiz(joined, path);
}

// The directory holds an entry of that name: a file, or with `directories`
// also a directory.
bool FoundIn(Text directory, Text name, bool directories, dos::SearchRecord& found) {
    Asciiz path;
    PathIn(path, directory, name);
    uint8_t files = dos::AttrReadOnly | dos::AttrHidden | dos::AttrSystem | dos::AttrArchive;
    return dos::FindFirst(path.Chars, directories ? files | dos::AttrDirectory : files, found) == dos::ErrorNone;
}

void DeleteIn(Text directory, Text name) {
    Asciiz path;
    PathIn(path, directory, name);
    dos::DeleteFile(path.Chars);
}

// The target holds a file of that name with the source's bytes. A name and
// a size alone would take an old file that the copy could not replace (a
// read-only one of an earlier installation) for the new one; and a target
// name that stands for the source itself (a link someone put there after
// the copy) holds no copy.
bool Arrived(Text directory, Text target, const dos::SearchRecord& source) {
    dos::SearchRecord found;
    if (!FoundIn(target, NameOf(source), false, found) || (found.Attribute & dos::AttrDirectory) != 0 ||
        found.Size != source.Size)
        return false;
    LineString sourcePath, targetPath;
    JoinPath(sourcePath, directory, NameOf(source));
    JoinPath(targetPath, target, NameOf(source));
    return !SamePlace(sourcePath, targetPath) && SameContents(sourcePath, targetPath);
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
    if (RunProgram(SetupSettings.ShellPath, line) != dos::ErrorNone) return false;
    // A copy that a break ended is the run's break: nothing more is
    // deleted or written.
    if (dos::ChildExitCode() >> 8 == dos::ChildEndedByBreak) {
        BreakHandler();
        CheckBreak();
    }
    return true;
}

// Which of the directory's files, by their place in its listing, the target
// did not hold before the copy: a copy that fails may leave a partial file
// under such a name, which is then deleted. Past the first 64 none is noted,
// and none deleted.
const uint8_t MostNoted = 64;
uint8_t CreatedByCopy[MostNoted / 8];

enum class Pass : uint8_t { NoteNewNames, Check, CheckAndDeleteArrived };

// Walks the files of the directory: before the copy it notes which names the
// target does not hold yet; after it, it tells whether each arrived in the
// target, deletes a target file the copy created that did not, and with
// CheckAndDeleteArrived deletes each source that did. Entries that are no
// files (subdirectories, a volume label) are no part of a copy.
bool CheckArrivals(Text directory, Text target, Pass pass) {
    LineString pattern;
    JoinPath(pattern, directory, Text("*.*"));
    Asciiz search;
    MakeAsciiz(pattern, search);
    bool complete = true;
    uint8_t index = 0;
    dos::SearchRecord entry;
    for (uint16_t error = dos::FindFirst(search.Chars, EveryAttribute, entry); error == dos::ErrorNone;
         error = dos::FindNext(entry)) {
        if (entry.Name[0] == '.' || (entry.Attribute & (dos::AttrDirectory | dos::AttrVolume)) != 0) continue;
        uint8_t& noted = CreatedByCopy[(index >> 3) & (sizeof CreatedByCopy - 1)];
        uint8_t bit = index < MostNoted ? static_cast<uint8_t>(1u << (index & 7)) : 0;
        ++index;
        if (pass == Pass::NoteNewNames) {
            dos::SearchRecord found;
            noted = static_cast<uint8_t>(FoundIn(target, NameOf(entry), true, found) ? noted & ~bit : noted | bit);
            continue;
        }
        if (!Arrived(directory, target, entry)) {
            complete = false;
            if (noted & bit) DeleteIn(target, NameOf(entry));
            continue;
        }
        // A read-only source stays, unreported.
        if (pass == Pass::CheckAndDeleteArrived) DeleteIn(directory, NameOf(entry));
    }
    return complete;
}

// Names each file still in the directory after a move that was not complete.
void ReportKept(Text directory) {
    LineString pattern;
    JoinPath(pattern, directory, Text("*.*"));
    Asciiz search;
    MakeAsciiz(pattern, search);
    dos::SearchRecord entry;
    for (uint16_t error = dos::FindFirst(search.Chars, EveryAttribute, entry); error == dos::ErrorNone;
         error = dos::FindNext(entry)) {
        if (entry.Name[0] == '.' || (entry.Attribute & (dos::AttrDirectory | dos::AttrVolume)) != 0) continue;
        LineString path;
        JoinPath(path, directory, NameOf(entry));
        ShowPathMessage(MessageKeptFile, path);
    }
}

void InstallDirectory(Text source, Text target, char action) {
    if (action != '1' && action != '2') return;
    // Onto itself a copy brings nothing, and deleting the sources would
    // delete the only copies.
    if (SamePlace(source, target)) return;
    bool move = action == '2';
    bool copied = IsDirectory(target);
    if (copied) CheckArrivals(source, target, Pass::NoteNewNames);
    copied = copied && RunCopy(source, target);
    bool complete = copied && CheckArrivals(source, target, move ? Pass::CheckAndDeleteArrived : Pass::Check);
    if (move) {
        // The database may have gone with the programs.
        LocateSetupDatabase(SetupSettings.BinDir);
        if (copied && !complete) ReportKept(source);
    }
    if (!complete) {
        ShowPathMessage(MessageFilesKept, target);
        NoteIncomplete();
    }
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
