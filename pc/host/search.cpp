// Host backend: the DOS directory search (INT 21h 4Eh and 4Fh) over host
// directories, by path and in a directory handle. Only find first, find
// next, their table of open directory iterators, the sorted listings of
// directory handles and the DOS view of a directory entry may live here.
//
// A directory handle's search goes through the directory's names sorted:
// they are read once, when the handle is first searched, and kept until it
// is closed, so a walk that searches it again and again (for the names
// after the last it took) reads it once and examines only the names that
// match, however many entries it has.
//
// A search record carries in its Reserved bytes a mark, the index of an
// iterator in the table and that iterator's serial number. Programs abandon
// searches without telling DOS, so when the table is full the oldest
// iterator is taken over; a record whose iterator was taken over then finds
// no more files.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "attributes.h"
#include "cp437.h"
#include "errors.h"
#include "heldentry.h"
#include "paths.h"
#include "pc/dirhandle.h"
#include "pc/dos.h"
#include "trace.h"
#include "wildcard.h"

namespace {

// A directory's names, sorted by their DOS form's character codes.
struct ListedName {
    std::string Dos;
    std::string Host;
};
typedef std::vector<ListedName> Listing;

struct Iterator {
    DIR* Directory;       // a search by path; else one of a listing
    std::shared_ptr<const Listing> Names;
    size_t Next;          // the listing's next name
    int DirectoryFd;      // the listing's directory
    std::string Pattern;  // the last component, with wildcards, in DOS form
    uint8_t Mask;
    bool AtRoot;          // the host's root lists no . and ..
    uint32_t Serial;      // 0 while the slot is free
};

// The listings of the directory handles searched so far.
std::map<int, std::shared_ptr<const Listing>> Listings;

constexpr int IteratorSlots = 16;
Iterator Iterators[IteratorSlots];
uint32_t LastSerial = 0;

constexpr uint8_t RecordMark = 0xD5;
enum : int { MarkAt = 0, SlotAt = 1, SerialAt = 2 };

// Hidden, system and directory entries are found only when the mask asks for
// them; read-only and archive entries always.
constexpr uint8_t SelectiveBits = dos::AttrHidden | dos::AttrSystem | dos::AttrDirectory;

void PackTime(time_t modified, uint16_t& dosTime, uint16_t& dosDate) {
    struct tm local;
    if (!localtime_r(&modified, &local) || local.tm_year < 80) {
        // Before 1980 DOS has no date: the earliest it has.
        dosDate = (1 << 5) | 1;
        dosTime = 0;
        return;
    }
    if (local.tm_year > 207) {
        dosDate = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        dosTime = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    dosDate = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    dosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// Fills the record from a directory entry, its name in DOS form; false when
// the entry does not exist (a dangling link), the mask does not select it,
// or its DOS form is too long for the record (cut, it would name another).
bool DescribeEntry(int directoryFd, const char* name, uint8_t mask, dos::SearchRecord& record) {
    struct stat info;
    if (fstatat(directoryFd, name, &info, 0) != 0) return false;
    uint8_t attributes = DosAttributes(info, directoryFd, name);
    if (attributes & SelectiveBits & ~mask) return false;
    record.Attribute = attributes;
    uint16_t time, date;
    PackTime(info.st_mtime, time, date);
    record.Time = time;
    record.Date = date;
    bool directory = S_ISDIR(info.st_mode);
    record.Size = directory ? 0 : info.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
    std::string dosName = DosName(name);
    if (dosName.size() > sizeof record.Name - 1) return false;
    std::memcpy(record.Name, dosName.c_str(), dosName.size() + 1);
    return true;
}

void MarkRecord(dos::SearchRecord& record, int slot, uint32_t serial) {
    std::memset(record.Reserved, 0, sizeof record.Reserved);
    record.Reserved[MarkAt] = RecordMark;
    record.Reserved[SlotAt] = static_cast<uint8_t>(slot);
    std::memcpy(record.Reserved + SerialAt, &serial, sizeof serial);
}

// The iterator's descriptor is kept above those a tool opens itself: an
// abandoned search holds it until its slot is taken over, and must not shift
// the DOS handle numbers of the files the tool opens meanwhile.
constexpr int IteratorFdFloor = 64;

DIR* OpenForSearch(const std::string& directory) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    int high = fcntl(fd, F_DUPFD_CLOEXEC, IteratorFdFloor);
    if (high >= 0) {
        close(fd);
        fd = high;
    }
    DIR* opened = fdopendir(fd);
    if (!opened) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return opened;
}

void CloseIterator(Iterator& iterator) {
    if (iterator.Directory) closedir(iterator.Directory);
    iterator.Directory = nullptr;
    iterator.Names.reset();
    iterator.Serial = 0;
}

bool IsRoot(int directoryFd) {
    struct stat here, root;
    return fstat(directoryFd, &here) == 0 && stat("/", &root) == 0 && here.st_dev == root.st_dev &&
           here.st_ino == root.st_ino;
}

// Reads the names of the directory open as `directoryFd`, through a
// descriptor of its own so that the handle's offset stays as it was.
uint16_t ReadListing(int directoryFd, std::shared_ptr<const Listing>& names) {
    int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return DosError(errno);
    DIR* opened = fdopendir(fd);
    if (!opened) {
        close(fd);
        return DosError(errno);
    }
    bool atRoot = IsRoot(directoryFd);
    auto listing = std::make_shared<Listing>();
    while (struct dirent* entry = readdir(opened)) {
        if (atRoot && IsDotEntry(entry->d_name)) continue;
        listing->push_back({DosName(entry->d_name), entry->d_name});
    }
    closedir(opened);
    std::sort(listing->begin(), listing->end(),
              [](const ListedName& a, const ListedName& b) { return a.Dos < b.Dos; });
    names = listing;
    return dos::ErrorNone;
}

int FreeSlot() {
    int oldest = 0;
    for (int slot = 0; slot < IteratorSlots; ++slot) {
        if (Iterators[slot].Serial == 0) return slot;
        if (Iterators[slot].Serial < Iterators[oldest].Serial) oldest = slot;
    }
    CloseIterator(Iterators[oldest]);
    return oldest;
}

uint16_t Continue(Iterator& iterator, dos::SearchRecord& record) {
    if (!iterator.Directory) {
        const Listing& names = *iterator.Names;
        while (iterator.Next < names.size()) {
            const ListedName& name = names[iterator.Next++];
            if (!NameMatches(iterator.Pattern, name.Dos)) continue;
            if (DescribeEntry(iterator.DirectoryFd, name.Host.c_str(), iterator.Mask, record)) return dos::ErrorNone;
        }
        CloseIterator(iterator);
        return dos::ErrorNoMoreFiles;
    }
    int directoryFd = dirfd(iterator.Directory);
    while (struct dirent* entry = readdir(iterator.Directory)) {
        if (iterator.AtRoot && IsDotEntry(entry->d_name)) continue;
        if (!NameMatches(iterator.Pattern, DosText(entry->d_name))) continue;
        if (DescribeEntry(directoryFd, entry->d_name, iterator.Mask, record)) return dos::ErrorNone;
    }
    CloseIterator(iterator);
    return dos::ErrorNoMoreFiles;
}

}  // namespace

uint16_t dos::FindFirst(const char* pattern, uint8_t attributes, SearchRecord& record) {
    Trace("int21 ah=4e cx=%04x name=\"%s\"", attributes, pattern);
    std::string path;
    if (uint16_t error = HostPath(pattern, path)) return error;
    MarkRecord(record, 0, 0);  // until a search is under way, find next finds nothing
    size_t slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return ErrorNoMoreFiles;

    if (!HasWildcards(name)) {
        // A name without wildcards finds exactly that entry.
        struct stat info;
        if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ErrorPathNotFound;
        int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directoryFd < 0) return DosPathError(errno, path);
        bool found = DescribeEntry(directoryFd, name.c_str(), attributes, record);
        close(directoryFd);
        return found ? ErrorNone : ErrorNoMoreFiles;
    }

    DIR* opened = OpenForSearch(directory);
    if (!opened) return errno == ENOENT || errno == ENOTDIR ? uint16_t(ErrorPathNotFound) : DosError(errno);
    int slot = FreeSlot();
    Iterator& iterator = Iterators[slot];
    char resolved[PATH_MAX];
    iterator.Directory = opened;
    iterator.Pattern = DosText(name);
    iterator.Mask = attributes;
    iterator.AtRoot = realpath(directory.c_str(), resolved) && std::strcmp(resolved, "/") == 0;
    iterator.Serial = ++LastSerial;
    MarkRecord(record, slot, iterator.Serial);
    return Continue(iterator, record);
}

uint16_t dos::FindFirstIn(DirectoryHandle directory, const char* pattern, uint8_t attributes, const char* after,
                          SearchRecord& record) {
    Trace("int21 ah=4e fd=%d cx=%04x name=\"%s\" after=\"%s\"", directory, attributes, pattern, after);
    std::string path;
    if (uint16_t error = HostPath(pattern, path)) return error;
    MarkRecord(record, 0, 0);
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return ErrorNoMoreFiles;
    std::shared_ptr<const Listing>& names = Listings[directory];
    if (!names) {
        if (uint16_t error = ReadListing(directory, names)) {
            Listings.erase(directory);
            return error;
        }
    }
    int slot = FreeSlot();
    Iterator& iterator = Iterators[slot];
    iterator.Directory = nullptr;
    iterator.Names = names;
    // The first name after `after`, found by halves.
    std::string first(after);
    iterator.Next = static_cast<size_t>(
        std::upper_bound(names->begin(), names->end(), first,
                         [](const std::string& a, const ListedName& b) { return a < b.Dos; }) -
        names->begin());
    iterator.DirectoryFd = directory;
    iterator.Pattern = DosText(name);
    iterator.Mask = attributes;
    iterator.Serial = ++LastSerial;
    MarkRecord(record, slot, iterator.Serial);
    return Continue(iterator, record);
}

bool dos::SearchesInNameOrder() { return true; }

void ForgetListing(int directoryFd) {
    Listings.erase(directoryFd);
    // A search under way in it finds no more.
    for (Iterator& iterator : Iterators)
        if (iterator.Serial != 0 && !iterator.Directory && iterator.DirectoryFd == directoryFd) CloseIterator(iterator);
}

uint16_t dos::FindNext(SearchRecord& record) {
    Trace("int21 ah=4f");
    uint32_t serial;
    std::memcpy(&serial, record.Reserved + SerialAt, sizeof serial);
    int slot = record.Reserved[SlotAt];
    if (record.Reserved[MarkAt] != RecordMark || serial == 0 || slot >= IteratorSlots ||
        Iterators[slot].Serial != serial)
        return ErrorNoMoreFiles;
    return Continue(Iterators[slot], record);
}
