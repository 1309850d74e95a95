// Host backend: the DOS directory search (INT 21h 4Eh and 4Fh) over host
// directories. Only find first, find next, their table of open directory
// iterators and the DOS view of a directory entry may live here.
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

#include <cstring>
#include <string>

#include "attributes.h"
#include "cp437.h"
#include "errors.h"
#include "paths.h"
#include "pc/dos.h"
#include "trace.h"
#include "wildcard.h"

namespace {

struct Iterator {
    DIR* Directory;
    std::string Pattern;  // the last component, with wildcards, in DOS form
    uint8_t Mask;
    bool AtRoot;          // the host's root lists no . and ..
    uint32_t Serial;      // 0 while the slot is free
};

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

DIR* OpenDirectory(const std::string& directory) {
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
    iterator.Serial = 0;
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

    DIR* opened = OpenDirectory(directory);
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
