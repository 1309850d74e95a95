// The walk over the files of one argument, without recursion and without a
// list of the tree: the current directory's path is the walk's only stack,
// each directory's files are taken in sorted batches of a fixed size, and
// the next subdirectory is the first one after the last, by name, found by
// searching the directory again. Nothing is processed while a search is
// under way, so the caller may create, rename and delete files in the
// directory between two files.
#include "cmdline/filewalk.h"

#include "cmdline/filelist.h"
#include "cmdline/wildcard.h"
#include "frame/memory.h"
#include "frame/text.h"
#include "pc/dos.h"

namespace {

typedef String<PathCapacity(127)> DirectoryString;
typedef String<PathCapacity(12)> EntryName;

// Where the walk stands in the current directory: handing out its files,
// looking for its next subdirectory, or finished altogether.
enum : uint8_t { InFiles, InDirectories, Finished };

// The argument: in a tree walk the directory the walk starts from; else
// its root (C:\, C:, \ or nothing) followed by the components, the last of
// which is matched against the files.
String<PathCapacity(79)> Argument;
bool WholeTree;
const OptionValueNode* TreePatterns;
Text DefaultPatterns;
uint8_t AttributeMask;
// The components below the root in a walk of a wildcard: how many, and
// where they start in the argument.
uint8_t RootLength;
uint8_t ComponentCount;

DirectoryString Here;
uint8_t Depth;  // directories entered below the start
uint8_t Phase;
// The files of the current directory still to hand out, sorted, and the
// name handed out last; a batch that came back full may have more after it.
EntryName Batch[WalkBatchSize];
uint8_t BatchCount;
uint8_t BatchNext;
bool BatchWasFull;
EntryName LastFile;
bool AnyFileYet;
// The subdirectory the walk came back from, to find the one after it.
EntryName LastDirectory;

// Character codes from the first; a leading part is less than the whole.
bool NameBefore(Text a, Text b) {
    for (unsigned i = 1; i <= a.Length && i <= b.Length; ++i)
        if (a[i] != b[i]) return static_cast<uint8_t>(a[i]) < static_cast<uint8_t>(b[i]);
    return a.Length < b.Length;
}

// Component `level` (from 1) of the argument, below its root.
Text Component(unsigned level) {
    unsigned start = RootLength + 1;
    for (unsigned at = start;; ++at) {
        if (at > Argument.Length() || Argument[at] == '\\') {
            if (--level == 0) return Text(Argument.Chars() + start - 1, static_cast<uint8_t>(at - start));
            start = at + 1;
        }
        if (at > Argument.Length()) return Text();
    }
}

bool AtFileLevel() { return WholeTree || Depth + 1 == ComponentCount; }
bool MayDescend() { return WholeTree || Depth + 1 < ComponentCount; }

// Whether an entry found in the current directory matches the pattern of
// its level; a name beginning with '.' only when the pattern names it.
bool Matches(Text name, Text pattern) {
    if (!MatchWildcard(name, pattern)) return false;
    return name[1] != '.' || SameFolded(name, pattern);
}

bool MatchesTreePatterns(Text name) {
    if (name[1] == '.') return false;
    for (const OptionValueNode* p = TreePatterns; p; p = p->Next)
        if (MatchWildcard(name, p->Text)) return true;
    if (TreePatterns) return false;
    unsigned start = 1;
    for (unsigned at = 1; at <= DefaultPatterns.Length + 1u; ++at) {
        if (at <= DefaultPatterns.Length && DefaultPatterns[at] != ' ') continue;
        Text pattern(DefaultPatterns.Chars + start - 1, static_cast<uint8_t>(at - start));
        if (at > start && MatchWildcard(name, pattern)) return true;
        start = at + 1;
    }
    return false;
}

// Searches the current directory with the mask; hands each entry found to
// `take`.
void SearchHere(uint8_t mask, void (*take)(const FoundFile& found)) {
    char pattern[DirectoryString::Capacity + sizeof "*.*"];
    CopyBytes(pattern, Here.Chars(), Here.Length());
    CopyBytes(pattern + Here.Length(), "*.*", sizeof "*.*");
    dos::SearchRecord record;
    FoundFile found;
    for (uint16_t error = dos::FindFirst(pattern, mask, record); error == dos::ErrorNone;
         error = dos::FindNext(record)) {
        KeepRecord(record, found);
        take(found);
    }
}

// Puts a file that matches and passes the filters into the sorted batch; a
// full batch drops its last name.
void TakeFile(const FoundFile& found) {
    if (found.Attr & dos::AttrDirectory) return;
    Text name = found.Name;
    if (AnyFileYet && !NameBefore(LastFile, name)) return;
    if (!(WholeTree ? MatchesTreePatterns(name) : Matches(name, Component(ComponentCount)))) return;
    if (!PassesFilters(found)) return;
    unsigned at = BatchCount;
    while (at > 0 && NameBefore(name, Batch[at - 1])) --at;
    if (at == WalkBatchSize) return;
    unsigned last = BatchCount < WalkBatchSize ? BatchCount : WalkBatchSize - 1u;
    for (unsigned i = last; i > at; --i) CopyString(Batch[i], Batch[i - 1]);
    CopyString(Batch[at], name);
    if (BatchCount < WalkBatchSize) ++BatchCount;
}

// The batch: the first WalkBatchSize files after the one handed out last, in
// name order, that match and pass the filters.
void FillBatch() {
    BatchCount = 0;
    BatchNext = 0;
    SearchHere(AttributeMask, TakeFile);
    BatchWasFull = BatchCount == WalkBatchSize;
}

// The subdirectory a search for the next one has found so far.
EntryName NextFound;
bool AnyFound;

void TakeDirectory(const FoundFile& found) {
    if (!(found.Attr & dos::AttrDirectory)) return;
    Text name = found.Name;
    if (WholeTree ? name[1] == '.' : !Matches(name, Component(Depth + 1))) return;
    if (!LastDirectory.Empty() && !NameBefore(LastDirectory, name)) return;
    if (AnyFound && !NameBefore(name, NextFound)) return;
    CopyString(NextFound, name);
    AnyFound = true;
}

// The first subdirectory after LastDirectory (all of them when it is empty)
// that matches the level below, into NextFound; false when there is none.
bool FindNextDirectory() {
    AnyFound = false;
    SearchHere(static_cast<uint8_t>(AttributeMask | dos::AttrDirectory), TakeDirectory);
    return AnyFound;
}

// The canonical name of the current directory, once it is asked for.
char HereCanonical[dos::TrueNameRoom];
bool HereKnown;

// Whether the entry of the current directory lies where its name says: on
// the host a symbolic link to somewhere else does not, and a tree is only
// what lies below the directory named, so a link can neither lead a walk
// out of it nor round in a loop. Where the names cannot be had (DOS has no
// links) the entry is taken.
bool LiesHere(Text name) {
    LineString path;
    Asciiz asciiz;
    if (!HereKnown) {
        CopyString(path, Here);
        AppendChar(path, '.');
        MakeAsciiz(path, asciiz);
        if (dos::TrueName(asciiz.Chars, HereCanonical) != dos::ErrorNone) return true;
        HereKnown = true;
    }
    CopyString(path, Here);
    AppendString(path, name);
    MakeAsciiz(path, asciiz);
    char canonical[dos::TrueNameRoom];
    if (dos::TrueName(asciiz.Chars, canonical) != dos::ErrorNone) return true;
    unsigned length = 0;
    while (HereCanonical[length] != 0) ++length;
    unsigned end = 0;
    while (canonical[end] != 0) ++end;
    if (length == 0) return true;
    if (end <= length || !SameFolded(Text(canonical, static_cast<uint8_t>(length)),
                                     Text(HereCanonical, static_cast<uint8_t>(length))))
        return false;
    // The root's canonical name ends in its backslash already.
    unsigned start = length;
    if (HereCanonical[length - 1] != '\\') {
        if (canonical[start] != '\\') return false;
        ++start;
    }
    return SameFolded(Text(canonical + start, static_cast<uint8_t>(end - start)), name);
}

void EnterPhase(uint8_t phase) {
    Phase = phase;
    BatchCount = 0;
    BatchNext = 0;
    BatchWasFull = true;
    AnyFileYet = false;
    LastDirectory.Clear();
    HereKnown = false;
}

bool NamesDirectory(Text path) {
    uint8_t length = path.Length;
    if (length == 0) return false;
    char last = path[length];
    // A colon ends a directory only as a drive's: elsewhere it is a
    // character of the name, as the file list takes it.
    if (last == '\\' || (last == ':' && length == 2)) return true;
    unsigned start = LastCharPos(path, '\\') + 1u;
    if (start == 1 && length >= 2 && path[2] == ':') start = 3;
    Text name(path.Chars + start - 1, static_cast<uint8_t>(length - start + 1));
    if (SameText(name, ".") || SameText(name, "..")) return true;
    for (unsigned i = 1; i <= length; ++i)
        if (path[i] == '*' || path[i] == '?' || path[i] == '[') return false;
    Asciiz asciiz;
    MakeAsciiz(path, asciiz);
    dos::SearchRecord record;
    return dos::FindFirst(asciiz.Chars, static_cast<uint8_t>(AttributeMask | dos::AttrDirectory), record) ==
               dos::ErrorNone &&
           (record.Attribute & dos::AttrDirectory) != 0;
}

}  // namespace

void StartFileWalk(Text argument, const OptionValueNode* treePatterns, Text defaultPatterns, uint8_t attributeMask) {
    CopyString(Argument, argument);
    CollapseBackslashes(Argument);
    TreePatterns = treePatterns;
    DefaultPatterns = defaultPatterns;
    AttributeMask = attributeMask;
    Depth = 0;
    Here.Clear();
    WholeTree = NamesDirectory(Argument);
    if (WholeTree) {
        CopyString(Here, Argument);
        char last = Argument[Argument.Length()];
        bool fits = true;
        if (last != '\\' && !(last == ':' && Argument.Length() == 2)) {
            fits = Here.Length() < Here.Capacity;
            AppendChar(Here, '\\');
        }
        EnterPhase(fits ? InFiles : Finished);
        return;
    }
    // The root: C:\, C:, \ or nothing; the components follow it.
    unsigned root = Argument.Length() >= 2 && Argument[2] == ':' ? 3 : 1;
    if (root > Argument.Length() || Argument[root] != '\\') --root;
    RootLength = static_cast<uint8_t>(root);
    CopyString(Here, Text(Argument.Chars(), RootLength));
    ComponentCount = 1;
    for (unsigned i = root + 1; i <= Argument.Length(); ++i)
        if (Argument[i] == '\\') ++ComponentCount;
    EnterPhase(Argument.Length() == root ? Finished : AtFileLevel() ? InFiles : InDirectories);
}

bool NextWalkFile(StringRef name) {
    for (;;) {
        if (Phase == Finished) return false;
        if (Phase == InFiles) {
            if (BatchNext == BatchCount && BatchWasFull) FillBatch();
            if (BatchNext < BatchCount) {
                CopyString(LastFile, Batch[BatchNext++]);
                AnyFileYet = true;
                if (WholeTree && !LiesHere(LastFile)) continue;
                CopyString(name, Here);
                AppendString(name, LastFile);
                return true;
            }
            EnterPhase(InDirectories);
            continue;
        }
        if (MayDescend() && FindNextDirectory()) {
            // A path too long to hold is passed over, never cut.
            uint8_t length = Here.Length();
            if (NextFound.Length() + 1u > static_cast<unsigned>(Here.Capacity - length) ||
                (WholeTree && !LiesHere(NextFound))) {
                CopyString(LastDirectory, NextFound);
                continue;
            }
            AppendString(Here, NextFound);
            AppendChar(Here, '\\');
            ++Depth;
            EnterPhase(AtFileLevel() ? InFiles : InDirectories);
            continue;
        }
        if (Depth == 0) {
            Phase = Finished;
            continue;
        }
        // Back up one level, to look for the directory after this one.
        unsigned end = Here.Length() - 1u;
        unsigned start = end;
        while (start > 1 && Here[start - 1] != '\\' && Here[start - 1] != ':') --start;
        EnterPhase(InDirectories);
        CopyString(LastDirectory, Text(Here.Chars() + start - 1, static_cast<uint8_t>(end - start + 1)));
        Here.SetLength(start - 1);
        --Depth;
    }
}
