// The file list's walk: the root split off the path, one directory search per
// level with the catch-all mask (the levels kept on the heap rather than in
// nested calls), each path component matched with MatchWildcard, and at the
// last level the exclusion patterns and the filters of the command line.
// Entries go to the front of the list as they are found.
// Also the list's small helpers: freeing an entry, the extension of a name
// and the collapsing of doubled backslashes.
#include "cmdline/filelist.h"

#include "cmdline/options.h"
#include "cmdline/wildcard.h"
#include "frame/memory.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/heap.h"

namespace {

typedef String<PathCapacity(127)> DirectoryString;

uint16_t FirstCharPos(Text s, char c) {
    for (unsigned i = 1; i <= s.Length; ++i)
        if (s[i] == c) return static_cast<uint16_t>(i);
    return 0;
}

Text Piece(Text s, unsigned from, unsigned length) {
    return Text(s.Chars + from - 1, static_cast<uint8_t>(length));
}

unsigned AsciizLength(const char* chars) {
    unsigned length = 0;
    while (chars[length]) ++length;
    return length;
}

}  // namespace

// A size beyond the largest signed 32-bit number (the host's files may be
// that large) is held as that number, so the size filters and sorts still
// see the file as large.
void KeepRecord(const dos::SearchRecord& record, FoundFile& found) {
    found.Attr = record.Attribute;
    found.Time = static_cast<uint32_t>(record.Time) | static_cast<uint32_t>(record.Date) << 16;
    found.Size = record.Size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(record.Size);
    unsigned length = AsciizLength(record.Name);
    CopyString(found.Name, Text(record.Name, static_cast<uint8_t>(length > 255 ? 255 : length)));
}

namespace {

// From `from` to `to` both included; a range whose ends are reversed runs
// across the wrap (a time range across midnight).
bool InRange(uint16_t value, uint16_t from, uint16_t to) {
    if (from <= to) return value >= from && value <= to;
    return value >= from || value <= to;
}

bool Excluded(Text name) {
    for (const ArgumentNode* pattern = ExclusionList; pattern; pattern = pattern->Next)
        if (MatchWildcard(name, pattern->Text)) return true;
    return false;
}

}  // namespace

bool PassesFilters(const FoundFile& found) {
    if (Excluded(found.Name)) return false;
    if (found.Size < FileFilter.SizeFrom || found.Size > FileFilter.SizeTo) return false;
    if (!InRange(static_cast<uint16_t>(found.Time), FileFilter.TimeFrom, FileFilter.TimeTo)) return false;
    if (!InRange(static_cast<uint16_t>(found.Time >> 16), FileFilter.DateFrom, FileFilter.DateTo)) return false;
    if ((found.Attr & FileFilter.RequireAttributes) != FileFilter.RequireAttributes) return false;
    return (found.Attr & FileFilter.RejectAttributes) == 0;
}

namespace {

void TakeEntry(Text directory, const FoundFile& found, FileEntry*& list) {
    FileEntry* entry = static_cast<FileEntry*>(heap::Allocate(sizeof(FileEntry)));
    CopyString(entry->Path, directory);
    entry->Found = found;
    entry->Next = list;
    list = entry;
}

// Appends the text when all of it fits; a path cut short would name another
// directory, so a path that does not fit is not searched at all.
bool AppendWhole(StringRef s, Text text) {
    if (text.Length > s.Capacity - s.Length()) return false;
    AppendString(s, text);
    return true;
}

enum : uint16_t { MessagePathTooLong = 24 };  // "Path too long: $"

// The most the levels may take: a block the heap can hand out.
const uint32_t MostLevelBytes = 0xFFF0;

// One level of the walk: the search in one directory for one component of
// the path, the length of that directory's name, and where the component
// starts in the rest of the path.
struct Level {
    dos::SearchRecord Record;
    uint8_t DirectoryLength;
    uint8_t ComponentAt;
};

// The component that starts at position `at` of the rest, and whether it is
// the path's last.
Text ComponentAt(Text rest, unsigned at, bool& last) {
    Text tail = Piece(rest, at, rest.Length + 1U - at);
    uint16_t slash = FirstCharPos(tail, '\\');
    last = slash == 0;
    return last ? tail : Piece(tail, 1, slash - 1U);
}

// Levels above the last look for directories too, whatever the caller asked.
uint8_t SearchMask(uint8_t attributeMask, bool last) {
    return last ? attributeMask : static_cast<uint8_t>(attributeMask | dos::AttrDirectory);
}

uint16_t StartSearch(const DirectoryString& here, uint8_t mask, dos::SearchRecord& record) {
    char pattern[DirectoryString::Capacity + sizeof "*.*"];
    CopyBytes(pattern, here.Chars(), here.Length());
    CopyBytes(pattern + here.Length(), "*.*", sizeof "*.*");
    return dos::FindFirst(pattern, mask, record);
}

}  // namespace

void ScanDirectory(Text directory, Text rest, uint8_t attributeMask, bool literalDirectories, FileEntry*& list,
                   uint16_t mostEntries) {
    DirectoryString here;
    here.Clear();
    if (!AppendWhole(here, directory)) return;
    unsigned firstAt = 1;
    if (literalDirectories) {
        uint16_t slash = LastCharPos(rest, '\\');
        if (!AppendWhole(here, Piece(rest, 1, slash))) return;
        firstAt = slash + 1U;
    }

    // A level for each component still to match, on the heap: every level
    // but the last consumes a backslash of the path, so the path bounds the
    // depth, and the stack stays as deep as for a plain name.
    unsigned depthLimit = 1;
    for (unsigned i = firstAt; i <= rest.Length; ++i)
        if (rest[i] == '\\') ++depthLimit;
    // In 32 bits, so that no depth wraps the request; one past the heap's
    // reach (a path of doubled backslashes, which the tools collapse before)
    // is a path too long to walk.
    uint32_t levelsBytes = static_cast<uint32_t>(depthLimit) * sizeof(Level);
    if (levelsBytes > MostLevelBytes) {
        ShowCommonNameMessage(MessagePathTooLong, rest);
        return;
    }
    uint16_t levelsSize = static_cast<uint16_t>(levelsBytes);
    Level* levels = static_cast<Level*>(heap::Allocate(levelsSize));
    if (levels == nullptr) return;

    unsigned depth = 0;
    bool last;
    Text component = ComponentAt(rest, firstAt, last);
    levels[0].DirectoryLength = here.Length();
    levels[0].ComponentAt = static_cast<uint8_t>(firstAt);
    uint16_t error = StartSearch(here, SearchMask(attributeMask, last), levels[0].Record);
    FoundFile found;
    uint16_t taken = 0;
    for (;;) {
        Level& level = levels[depth];
        if (error != dos::ErrorNone) {
            // This directory is done: on with the one above.
            if (depth == 0) break;
            Level& above = levels[--depth];
            here.SetLength(above.DirectoryLength);
            component = ComponentAt(rest, above.ComponentAt, last);
            error = dos::FindNext(above.Record);
            continue;
        }
        KeepRecord(level.Record, found);
        // . and .. (and the host's hidden names) only when the path names them.
        bool matches = MatchWildcard(found.Name, component) &&
                       (found.Name[1] != '.' || SameFolded(found.Name, component));
        if (matches && !last) {
            // A file found here leads to a search that finds nothing.
            if (AppendWhole(here, found.Name) && AppendWhole(here, "\\")) {
                unsigned at = level.ComponentAt + component.Length + 1U;
                Level& below = levels[++depth];
                below.DirectoryLength = here.Length();
                below.ComponentAt = static_cast<uint8_t>(at);
                component = ComponentAt(rest, at, last);
                error = StartSearch(here, SearchMask(attributeMask, last), below.Record);
                continue;
            }
            here.SetLength(level.DirectoryLength);
        } else if (matches) {
            bool isDirectory = (found.Attr & dos::AttrDirectory) != 0;
            if ((attributeMask != dos::AttrDirectory || isDirectory) && (isDirectory || PassesFilters(found))) {
                TakeEntry(here, found, list);
                if (mostEntries != 0 && ++taken == mostEntries) break;
            }
        }
        error = dos::FindNext(level.Record);
    }
    heap::Release(levels, levelsSize);
}

FileEntry* GatherFiles(Text path, uint8_t attributeMask, FileEntry* start, bool literalDirectories,
                       uint16_t mostEntries) {
    if (path.Empty()) return start;
    // The root: C:\, C:, \ or nothing.
    unsigned rootLength = path.Length >= 2 && path[2] == ':' ? 3 : 1;
    if (rootLength > path.Length || path[rootLength] != '\\') --rootLength;

    FileEntry* list = start;
    ScanDirectory(Piece(path, 1, rootLength), Piece(path, rootLength + 1, path.Length - rootLength), attributeMask,
                  literalDirectories, list, mostEntries);
    return list;
}

FileEntry* FreeFileEntry(FileEntry* entry) {
    FileEntry* next = entry->Next;
    heap::Release(entry, sizeof(FileEntry));
    return next;
}

String<3> FileExtension(Text name) {
    String<3> extension;
    extension.Clear();
    unsigned i = name.Length;
    while (i >= 1 && name[i] != '.' && name[i] != '\\') --i;
    if (i == 0 || i == name.Length || name[i] == '\\') return extension;
    CopyString(extension, Piece(name, i + 1, name.Length - i));
    return extension;
}

void CollapseBackslashes(StringRef path) {
    unsigned kept = 0;
    for (unsigned i = 1; i <= path.Length(); ++i) {
        if (path[i] == '\\' && kept > 0 && path[kept] == '\\') continue;
        path[++kept] = path[i];
    }
    path.SetLength(kept);
}
