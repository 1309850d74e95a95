// DOS backend: directory handles. DOS has neither links nor other users, and
// nothing can change a directory under a program while it runs, so a
// directory is its path: the handles are placeholders, entering and holding
// check nothing, and the search is find first with the path. Only that may
// live here.
#include "pc/dirhandle.h"

uint16_t dos::OpenDirectory(const char*, DirectoryHandle& directory) {
    directory = 0;
    return ErrorNone;
}

uint16_t dos::EnterDirectory(DirectoryHandle, const char*, bool, DirectoryHandle& directory) {
    directory = 0;
    return ErrorNone;
}

void dos::CloseDirectory(DirectoryHandle) {}

// The caller passes over what comes before `after` itself.
uint16_t dos::FindFirstIn(DirectoryHandle, const char* pattern, uint8_t attributes, const char*,
                          SearchRecord& record) {
    return FindFirst(pattern, attributes, record);
}

bool dos::SearchesInNameOrder() { return false; }

uint16_t dos::HoldEntry(DirectoryHandle, const char*, bool) { return ErrorNone; }

void dos::ReleaseEntry() {}
