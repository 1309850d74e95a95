// The file list: every file (and on request every directory) a path with
// wildcards names, found level by level with the DOS directory search,
// matched with MatchWildcard, passed through the command line's exclusion
// patterns and filters, and ordered by a sort key. Also the small routines
// that go with a list: freeing an entry, reversing, sorting, the extension
// of a name, and the collapsing of doubled backslashes in a path argument.
#pragma once

#include <stdint.h>

#include "capacity.h"
#include "frame/strings.h"
#include "pc/dos.h"

// What the directory search reported for one entry, as the list keeps it.
struct FoundFile {
    uint8_t Attr;                    // DOS attribute bits
    uint32_t Time;                   // packed DOS time in the low word, packed date in the high word
    int32_t Size;                    // bytes
    String<PathCapacity(12)> Name;   // name and extension, as the directory holds it
};

struct FileEntry {
    // The directory the entry was found in, as the walk built it: ending in
    // '\' or ':', or empty for the current directory.
    String<PathCapacity(127)> Path;
    FileEntry* Next;
    FoundFile Found;
};

// The search record as the list keeps it.
void KeepRecord(const dos::SearchRecord& record, FoundFile& found);
// Whether a file passes the command line's exclusion patterns and filters;
// the walk tests files at the last level only, never directories.
bool PassesFilters(const FoundFile& found);

// Sort keys. Keys 9 to 253 compare nothing true; 255 leaves the list alone.
enum : uint8_t {
    SortNone = 0,                    // as the walk leaves it: the entry found last first
    SortByName = 1,
    SortByNameDescending = 2,
    SortNewestFirst = 3,
    SortOldestFirst = 4,
    SortSmallestFirst = 5,
    SortLargestFirst = 6,
    SortByExtension = 7,
    SortByExtensionDescending = 8,
    SortReverse = 254,               // the order in which the entries were found
};

// The entries the path names, put in front of `start`; the sort key then
// orders the whole list. With `literalDirectories` the directories of the
// path are taken as written, wildcards and all, and only the last component
// is matched. The caller owns the entries and releases them with FreeFileEntry.
// A caller that needs to know only whether there are more than n files asks
// for at most n + 1 (`mostEntries`, 0 for all): a pattern that matches
// thousands then costs no memory for the rest.
inline FileEntry* BuildFileList(Text path, uint8_t attributeMask, FileEntry* start, bool literalDirectories,
                                uint8_t sortKey, uint16_t mostEntries = 0);
// The same in the order of the walk (SortNone).
FileEntry* GatherFiles(Text path, uint8_t attributeMask, FileEntry* start, bool literalDirectories,
                       uint16_t mostEntries);
// The walk below `directory` for the rest of the path; entries go to the
// front of `list`, at most `mostEntries` of them (0: all).
void ScanDirectory(Text directory, Text rest, uint8_t attributeMask, bool literalDirectories, FileEntry*& list,
                   uint16_t mostEntries = 0);

// Releases the entry and returns its Next.
FileEntry* FreeFileEntry(FileEntry* entry);
FileEntry* ReverseFileList(FileEntry* list);
FileEntry* SortFileList(uint8_t kind, FileEntry* list);

// BuildFileList is inline, so that a program whose lists are never sorted by
// a key links no sort.
inline FileEntry* BuildFileList(Text path, uint8_t attributeMask, FileEntry* start, bool literalDirectories,
                                uint8_t sortKey, uint16_t mostEntries) {
    FileEntry* list = GatherFiles(path, attributeMask, start, literalDirectories, mostEntries);
    if (sortKey == SortReverse) return ReverseFileList(list);
    if (sortKey >= 1 && sortKey <= 253) return SortFileList(sortKey, list);
    return list;
}
// True when a belongs before b under the sort kind.
bool FileEntryBefore(const FileEntry& a, const FileEntry& b, uint8_t kind);

// Up to three characters after the last dot of the name's last component;
// empty when there is none or nothing follows the dot.
String<3> FileExtension(Text name);
// Every run of backslashes becomes one, in place.
void CollapseBackslashes(StringRef path);
