// The walk over the files of one argument, without recursion and without a
// list of the tree: the current directory's path and the handles of the
// directories it lies in are the walk's only stack, each directory's files
// are taken in sorted batches on the heap, and the next subdirectory is the
// first one after the last, by name, found by searching the directory
// again. Nothing is processed while a search is under way, so the caller may
// create, rename and delete files in the directory between two files.
#include "cmdline/filewalk.h"

#include "cmdline/filelist.h"
#include "cmdline/filters.h"
#include "cmdline/wildcard.h"
#include "frame/drivefault.h"
#include "frame/memory.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/dirhandle.h"
#include "pc/dos.h"
#include "pc/heap.h"

namespace {

enum : uint16_t {
    MessageCannotOpen = 16,    // "Cannot open $."
    MessagePathTooLong = 24,   // "Path too long: $"
    MessageCannotSearch = 25,  // "Cannot search the directory $."
    MessageOthersLink = 26,    // "Another user's link, not followed: $"
};

typedef String<PathCapacity(127)> DirectoryString;
typedef String<PathCapacity(12)> EntryName;

// Each directory entered adds a name and a backslash to the path.
const unsigned MostDepth = PathCapacity(127) / 2u + 1u;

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
// The handle of the start directory and of each one entered below it.
dos::DirectoryHandle Handles[MostDepth];
// Handles[0] to Handles[Depth] are open.
bool HandlesOpen;
bool Failed;
// The current directory could not be searched: it was named once.
bool Unsearchable;

// The files of the current directory still to hand out, a batch of names
// on the heap in the order Order gives, and the name handed out last; a
// batch that came back full may have more after it.
uint16_t* Order;
EntryName* Batch;
uint16_t BatchRoom;
uint16_t BlockSize;
uint16_t BatchCount;
uint16_t BatchNext;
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

// Names `directory` and `name` together with the message (whose argument
// ends it); a path longer than the line gives way at its front, so that its
// end shows.
void ShowPathProblem(uint16_t number, Text directory, Text name) {
    const unsigned Room = 200;
    char joined[2 * 255];
    CopyBytes(joined, directory.Chars, directory.Length);
    CopyBytes(joined + directory.Length, name.Chars, name.Length);
    unsigned length = directory.Length + name.Length;
    unsigned from = length > Room ? length - (Room - 3u) : 0u;
    LineString path;
    CopyString(path, Text("...", from ? 3 : 0));
    AppendString(path, Text(joined + from, static_cast<uint8_t>(length - from)));
    ShowCommonNameMessage(number, path);
    Failed = true;
}

// The message for an entry that cannot be reached: another user's link, or
// the one given.
void ShowEntryProblem(uint16_t error, uint16_t number, Text directory, Text name) {
    ShowPathProblem(error == dos::ErrorOthersLink ? uint16_t(MessageOthersLink) : number, directory, name);
}

// The current directory's path with `name` and, for a directory, a
// backslash, as ASCIIZ; false when it is too long for `room` characters.
bool PathHere(Text name, bool directory, unsigned room, Asciiz& path) {
    unsigned length = Here.Length() + name.Length + (directory ? 1u : 0u);
    if (length > room) return false;
    CopyBytes(path.Chars, Here.Chars(), Here.Length());
    CopyBytes(path.Chars + Here.Length(), name.Chars, name.Length);
    if (directory) path.Chars[length - 1] = '\\';
    path.Chars[length] = 0;
    return true;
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

// Searches the current directory with the mask, for the names after
// `after`; hands each entry found to `take` until it answers false. A
// directory that cannot be searched is named once.
void SearchHere(uint8_t mask, Text after, bool (*take)(const FoundFile& found)) {
    if (Unsearchable) return;
    char pattern[DirectoryString::Capacity + sizeof "*.*"];
    CopyBytes(pattern, Here.Chars(), Here.Length());
    CopyBytes(pattern + Here.Length(), "*.*", sizeof "*.*");
    Asciiz first;
    MakeAsciiz(after, first);
    dos::SearchRecord record;
    FoundFile found;
    uint16_t error = dos::FindFirstIn(Handles[Depth], pattern, mask, first.Chars, record);
    for (; error == dos::ErrorNone; error = dos::FindNext(record)) {
        KeepRecord(record, found);
        if (!take(found)) return;
    }
    if (error == dos::ErrorNoMoreFiles || error == dos::ErrorFileNotFound) return;
    Unsearchable = true;
    if (ShowDriveFault(FindDriveFault(Here))) {
        Failed = true;
        return;
    }
    // DOS finds no path deeper than its room, though the directory is there.
    ShowPathProblem(error == dos::ErrorPathNotFound ? MessagePathTooLong : MessageCannotSearch, Here, Text());
}

// Puts a file that matches and passes the filters into the batch, at its
// place by name; a full batch gives up its largest name for a smaller one.
// In a search that hands out names in order, a full batch ends it.
bool TakeFile(const FoundFile& found) {
    if (found.Attr & dos::AttrDirectory) return true;
    Text name = found.Name;
    if (AnyFileYet && !NameBefore(LastFile, name)) return true;
    if (!(WholeTree ? MatchesTreePatterns(name) : Matches(name, Component(ComponentCount)))) return true;
    if (ExcludedEntry(Here, name) || !PassesFilters(found)) return true;
    unsigned low = 0;
    for (unsigned high = BatchCount; low < high;) {
        unsigned middle = (low + high) / 2;
        if (NameBefore(Batch[Order[middle]], name)) low = middle + 1;
        else high = middle;
    }
    if (low == BatchRoom) return !dos::SearchesInNameOrder();
    uint16_t slot = BatchCount < BatchRoom ? BatchCount++ : Order[BatchRoom - 1u];
    for (unsigned i = BatchCount - 1u; i > low; --i) Order[i] = Order[i - 1];
    Order[low] = slot;
    CopyString(Batch[slot], name);
    return BatchCount < BatchRoom || !dos::SearchesInNameOrder();
}

// The batch: the first BatchRoom files after the one handed out last, in
// name order, that match and pass the filters.
void FillBatch() {
    BatchCount = 0;
    BatchNext = 0;
    SearchHere(AttributeMask, AnyFileYet ? Text(LastFile) : Text(), TakeFile);
    BatchWasFull = BatchCount == BatchRoom;
}

// The subdirectory a search for the next one has found so far.
EntryName NextFound;
bool AnyFound;

bool TakeDirectory(const FoundFile& found) {
    if (!(found.Attr & dos::AttrDirectory)) return true;
    Text name = found.Name;
    if (WholeTree ? name[1] == '.' : !Matches(name, Component(Depth + 1))) return true;
    if (!LastDirectory.Empty() && !NameBefore(LastDirectory, name)) return true;
    if (AnyFound && !NameBefore(name, NextFound)) return true;
    if (ExcludedEntry(Here, name)) return true;
    CopyString(NextFound, name);
    AnyFound = true;
    return !dos::SearchesInNameOrder();
}

// The first subdirectory after LastDirectory (all of them when it is empty)
// that matches the level below, into NextFound; false when there is none.
bool FindNextDirectory() {
    AnyFound = false;
    SearchHere(static_cast<uint8_t>(AttributeMask | dos::AttrDirectory), LastDirectory, TakeDirectory);
    return AnyFound;
}

void EnterPhase(uint8_t phase) {
    Phase = phase;
    BatchCount = 0;
    BatchNext = 0;
    BatchWasFull = true;
    AnyFileYet = false;
    LastDirectory.Clear();
}

// Enters the subdirectory NextFound of the current directory; false, after
// naming it unless it is left out by design, when it cannot be.
bool EnterNextFound() {
    CopyString(LastDirectory, NextFound);
    Asciiz path;
    if (!PathHere(NextFound, true, Here.Capacity, path) || Depth + 1u >= MostDepth) {
        ShowPathProblem(MessagePathTooLong, Here, NextFound);
        return false;
    }
    uint16_t error = dos::EnterDirectory(Handles[Depth], path.Chars, !WholeTree, Handles[Depth + 1]);
    // A link in a tree, or a name gone since the search.
    if (error == dos::ErrorIsLink || error == dos::ErrorFileNotFound || error == dos::ErrorPathNotFound)
        return false;
    if (error) {
        ShowEntryProblem(error, MessageCannotSearch, Here, NextFound);
        return false;
    }
    AppendString(Here, NextFound);
    AppendChar(Here, '\\');
    ++Depth;
    Unsearchable = false;
    return true;
}

void FinishWalk() {
    dos::ReleaseEntry();
    if (HandlesOpen)
        for (unsigned level = Depth + 1u; level-- > 0;) dos::CloseDirectory(Handles[level]);
    HandlesOpen = false;
    Phase = Finished;
    if (Batch) heap::Release(Order, BlockSize);
    Batch = nullptr;
}

// The batch's block: the heap's largest but what the work on each file may
// take (or half of a small heap), in 32 bits; a name at the least.
void TakeBatchBlock() {
    if (Batch) return;
    const uint32_t slot = sizeof(EntryName) + sizeof(uint16_t);
    const uint32_t Reserve = 4096;
    uint32_t free = heap::LargestFree();
    uint32_t room = (free > 2 * Reserve ? free - Reserve : free / 2u) / slot;
    if (room == 0) room = 1;
    BatchRoom = static_cast<uint16_t>(room);
    BlockSize = static_cast<uint16_t>(room * slot);
    Order = static_cast<uint16_t*>(heap::Allocate(BlockSize));
    Batch = reinterpret_cast<EntryName*>(Order + room);
}

bool NamesDirectory(Text path) {
    uint8_t length = path.Length;
    if (length == 0) return false;
    char last = path[length];
    // A colon ends a directory only as a drive's: elsewhere it is a
    // character of the name, as the file list takes it ("\:" is a root
    // and a name).
    if (last == '\\' || (last == ':' && length == 2 && path[1] != '\\')) return true;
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

// Opens the directory the walk starts in; a directory that is there but
// cannot be opened is named.
void OpenStart() {
    Asciiz asciiz;
    MakeAsciiz(Here, asciiz);
    uint16_t error = dos::OpenDirectory(asciiz.Chars, Handles[0]);
    HandlesOpen = error == dos::ErrorNone;
    if (!error) return;
    Phase = Finished;
    if (ShowDriveFault(FindDriveFault(Here))) {
        Failed = true;
        return;
    }
    if (error != dos::ErrorFileNotFound && error != dos::ErrorPathNotFound)
        ShowEntryProblem(error, MessageCannotSearch, Here, Text());
}

}  // namespace

bool WalkFailed() { return Failed; }

void StartFileWalk(Text argument, const OptionValueNode* treePatterns, Text defaultPatterns, uint8_t attributeMask) {
    FinishWalk();
    CopyString(Argument, argument);
    CollapseBackslashes(Argument);
    TreePatterns = treePatterns;
    DefaultPatterns = defaultPatterns;
    AttributeMask = attributeMask;
    Depth = 0;
    Unsearchable = false;
    Here.Clear();
    WholeTree = NamesDirectory(Argument);
    if (WholeTree) {
        CopyString(Here, Argument);
        char last = Argument[Argument.Length()];
        if (last != '\\' && !(last == ':' && Argument.Length() == 2)) {
            if (Here.Length() == Here.Capacity) {
                ShowPathProblem(MessagePathTooLong, Here, Text());
                EnterPhase(Finished);
                return;
            }
            AppendChar(Here, '\\');
        }
        EnterPhase(InFiles);
    } else {
        // The root: C:\, C:, \ or nothing; the components follow it.
        unsigned root = Argument.Length() >= 2 && Argument[2] == ':' ? 3 : 1;
        if (root > Argument.Length() || Argument[root] != '\\') --root;
        RootLength = static_cast<uint8_t>(root);
        CopyString(Here, Text(Argument.Chars(), RootLength));
        ComponentCount = 1;
        for (unsigned i = root + 1; i <= Argument.Length(); ++i)
            if (Argument[i] == '\\') ++ComponentCount;
        EnterPhase(Argument.Length() == root ? Finished : AtFileLevel() ? InFiles : InDirectories);
        if (Phase == Finished) return;
    }
    OpenStart();
    if (Phase != Finished) TakeBatchBlock();
}

bool NextWalkFile(StringRef name) {
    for (;;) {
        if (Phase == Finished) {
            FinishWalk();
            return false;
        }
        if (Phase == InFiles) {
            if (BatchNext == BatchCount && BatchWasFull) FillBatch();
            if (BatchNext < BatchCount) {
                CopyString(LastFile, Batch[Order[BatchNext++]]);
                AnyFileYet = true;
                Asciiz path;
                if (!PathHere(LastFile, false, name.Capacity, path)) {
                    ShowPathProblem(MessagePathTooLong, Here, LastFile);
                    continue;
                }
                uint16_t error = dos::HoldEntry(Handles[Depth], path.Chars, !WholeTree);
                // A link in a tree, or a name gone since the search.
                if (error == dos::ErrorIsLink || error == dos::ErrorFileNotFound) continue;
                if (error) {
                    ShowEntryProblem(error, MessageCannotOpen, Here, LastFile);
                    continue;
                }
                CopyString(name, Here);
                AppendString(name, LastFile);
                return true;
            }
            EnterPhase(InDirectories);
            continue;
        }
        if (MayDescend() && FindNextDirectory()) {
            if (EnterNextFound()) EnterPhase(AtFileLevel() ? InFiles : InDirectories);
            continue;
        }
        if (Depth == 0) {
            Phase = Finished;
            continue;
        }
        // Back up one level, to look for the directory after this one.
        dos::ReleaseEntry();
        dos::CloseDirectory(Handles[Depth]);
        unsigned end = Here.Length() - 1u;
        unsigned start = end;
        while (start > 1 && Here[start - 1] != '\\' && Here[start - 1] != ':') --start;
        EnterPhase(InDirectories);
        CopyString(LastDirectory, Text(Here.Chars() + start - 1, static_cast<uint8_t>(end - start + 1)));
        Here.SetLength(start - 1);
        --Depth;
        Unsearchable = false;
    }
}
