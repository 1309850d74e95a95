// The file list's order: the comparison of every sort key, the partition
// sort that relinks entries without copying them, and the reversal.
#include "cmdline/filelist.h"

#include "frame/text.h"

namespace {

// Names and paths compare letter by letter through CountryUpperTable, as the
// matcher sees them, so the host's mixed-case names sort among DOS's upper-case
// ones; names equal but for case then compare by their codes. A leading part
// is less than the whole.
int CompareNames(Text a, Text b) {
    unsigned shorter = a.Length < b.Length ? a.Length : b.Length;
    for (unsigned i = 1; i <= shorter; ++i) {
        uint8_t x = static_cast<uint8_t>(UpCaseChar(a[i]));
        uint8_t y = static_cast<uint8_t>(UpCaseChar(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.Length != b.Length) return a.Length < b.Length ? -1 : 1;
    for (unsigned i = 1; i <= shorter; ++i) {
        uint8_t x = static_cast<uint8_t>(a[i]);
        uint8_t y = static_cast<uint8_t>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Path, then (when asked) extension, then name: negative when a comes first
// in ascending order.
int CompareEntries(const FileEntry& a, const FileEntry& b, bool byExtension) {
    int order = CompareNames(a.Path, b.Path);
    if (order == 0 && byExtension) order = CompareNames(FileExtension(a.Found.Name), FileExtension(b.Found.Name));
    if (order == 0) order = CompareNames(a.Found.Name, b.Found.Name);
    return order;
}

// A run of linked entries with its ends; the last entry's Next is not kept.
struct Run {
    FileEntry* First;
    FileEntry* Last;
};

void Append(Run& run, FileEntry* entry) {
    if (run.First) run.Last->Next = entry;
    else run.First = entry;
    run.Last = entry;
}

void AppendRun(Run& run, Run tail) {
    if (!tail.First) return;
    if (run.First) run.Last->Next = tail.First;
    else run.First = tail.First;
    run.Last = tail.Last;
}

void PrependRun(Run& run, Run head) {
    if (!head.First) return;
    if (run.First) head.Last->Next = run.First;
    else run.Last = head.Last;
    run.First = head.First;
}

// The partition sort of `count` entries linked from `first`: around the
// entry in the middle, those that belong before it and the rest, each in
// the order visited, then each side sorted the same way. The smaller side is
// sorted by a call, the larger one by the loop, so the depth stays within
// the logarithm of the count even when many entries compare equal.
Run SortRun(FileEntry* first, uint16_t count, uint8_t kind) {
    // The result is prefix, then the entries still to sort, then suffix.
    Run prefix = {nullptr, nullptr};
    Run suffix = {nullptr, nullptr};
    while (count > 1) {
        FileEntry* pivot = first;
        for (uint16_t n = (count - 1) / 2; n > 0; --n) pivot = pivot->Next;
        Run before = {nullptr, nullptr};
        Run after = {nullptr, nullptr};
        uint16_t beforeCount = 0;
        FileEntry* entry = first;
        for (uint16_t n = 0; n < count; ++n) {
            FileEntry* next = entry->Next;
            if (entry != pivot) {
                if (FileEntryBefore(*entry, *pivot, kind)) {
                    Append(before, entry);
                    ++beforeCount;
                } else {
                    Append(after, entry);
                }
            }
            entry = next;
        }
        uint16_t afterCount = static_cast<uint16_t>(count - 1 - beforeCount);
        Run middle = {pivot, pivot};
        if (beforeCount <= afterCount) {
            AppendRun(prefix, beforeCount > 1 ? SortRun(before.First, beforeCount, kind) : before);
            AppendRun(prefix, middle);
            first = after.First;
            count = afterCount;
        } else {
            PrependRun(suffix, afterCount > 1 ? SortRun(after.First, afterCount, kind) : after);
            PrependRun(suffix, middle);
            first = before.First;
            count = beforeCount;
        }
    }
    if (count == 1) AppendRun(prefix, Run{first, first});
    AppendRun(prefix, suffix);
    return prefix;
}

}  // namespace

bool FileEntryBefore(const FileEntry& a, const FileEntry& b, uint8_t kind) {
    switch (kind) {
    case SortByName: return CompareEntries(a, b, false) < 0;
    case SortByNameDescending: return CompareEntries(a, b, false) > 0;
    // Packed date and time compare as unsigned numbers: the date's top bit
    // is set from 2044 on, and those files are the newest, not the oldest.
    case SortNewestFirst: return a.Found.Time > b.Found.Time;
    case SortOldestFirst: return a.Found.Time < b.Found.Time;
    case SortSmallestFirst: return a.Found.Size < b.Found.Size;
    case SortLargestFirst: return a.Found.Size > b.Found.Size;
    case SortByExtension: return CompareEntries(a, b, true) < 0;
    case SortByExtensionDescending: return CompareEntries(a, b, true) > 0;
    default: return false;
    }
}

FileEntry* SortFileList(uint8_t kind, FileEntry* list) {
    if (!list) return list;
    uint16_t count = 0;
    for (FileEntry* entry = list; entry; entry = entry->Next) ++count;
    Run sorted = SortRun(list, count, kind);
    sorted.Last->Next = nullptr;
    return sorted.First;
}

FileEntry* ReverseFileList(FileEntry* list) {
    FileEntry* reversed = nullptr;
    while (list) {
        FileEntry* next = list->Next;
        list->Next = reversed;
        reversed = list;
        list = next;
    }
    return reversed;
}
