// The names beyond the arguments. The list is read in blocks straight from
// its DOS handle, without the text files' CR LF and Ctrl-Z rules: a name is
// its bytes up to the separator, with the CR of a CR LF line end dropped,
// and the machine (names.h) turns each into its DOS form.
#include "cmdline/namelist.h"

#include "capacity.h"
#include "cmdline/filelist.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/names.h"

uint8_t NameListFailure;

namespace {

enum : uint16_t {
    MessageCannotOpen = 16,   // common
    MessageReadError = 18,    // common
    MessageNameTooLong = 42,  // common
};

const uint16_t ListBlockSize = BlockCapacity(128);

Text ListName;
bool ListPending;
bool ListOpen;
bool NulSeparated;
uint16_t ListHandle;
// The block is taken from the heap when a list is opened, so that a run
// without one keeps the room.
char* Block;
uint16_t BlockPosition;
uint16_t BlockEnd;

void Fail(uint8_t code) {
    if (code > NameListFailure) NameListFailure = code;
}

void CloseList() {
    if (ListHandle > 4) dos::CloseFile(ListHandle);
    ListOpen = false;
}

bool OpenPendingList() {
    ListPending = false;
    if (ListName.Length == 1 && ListName[1] == '-') {
        ListHandle = 0;
    } else {
        Asciiz path;
        MakeAsciiz(ListName, path);
        if (dos::OpenFile(path.Chars, dos::AccessRead, ListHandle) != dos::ErrorNone) {
            ShowCommonNameMessage(MessageCannotOpen, ListName);
            Fail(3);
            return false;
        }
    }
    Block = static_cast<char*>(heap::Allocate(ListBlockSize));
    BlockPosition = BlockEnd = 0;
    ListOpen = true;
    return true;
}

// The next byte of the list into c; false at its end or on a read error,
// which is reported and ends the list.
bool NextByte(char& c) {
    if (BlockPosition == BlockEnd) {
        uint16_t done = 0;
        if (dos::ReadFile(ListHandle, Block, ListBlockSize, done) != dos::ErrorNone) {
            ShowCommonNameMessage(MessageReadError, ListName);
            Fail(4);
            done = 0;
        }
        if (done == 0) {
            CloseList();
            return false;
        }
        BlockPosition = 0;
        BlockEnd = done;
    }
    c = Block[BlockPosition++];
    return true;
}

// One name of the list as its bytes stand; false when the list is done. A
// name that does not fit is read to its end and reported.
bool ReadListedName(StringRef name) {
    const char separator = NulSeparated ? '\0' : '\n';
    for (;;) {
        uint16_t length = 0;
        bool any = false;
        bool tooLong = false;
        char c;
        while (NextByte(c)) {
            any = true;
            if (c == separator) break;
            if (length < name.Capacity) name[++length] = c;
            else tooLong = true;
        }
        if (!any) return false;
        if (!NulSeparated && length > 0 && name[length] == '\r' && !tooLong) --length;
        name.SetLength(length);
        if (tooLong || !names::ListedNameDosForm(name.Chars(), length, name.Raw, name.Capacity)) {
            ShowCommonNameMessage(MessageNameTooLong, name);
            Fail(3);
            continue;
        }
        if (name.Length() != 0) return true;
    }
}

}  // namespace

bool NamesBeyondArguments() { return ListPending || names::ArgumentsBeyondTail() != 0; }

void OpenNameList(Text listName, bool nulSeparated) {
    ListName = listName;
    NulSeparated = nulSeparated;
    ListPending = true;
}

bool NextListedName(StringRef name) {
    if (names::NextArgumentBeyondTail(name.Raw, name.Capacity)) return true;
    if (ListPending && !OpenPendingList()) return false;
    return ListOpen && ReadListedName(name);
}

uint8_t LookUpListedName(Text name, uint8_t attributeMask) {
    for (unsigned i = 1; i <= name.Length; ++i)
        if (name[i] == '*' || name[i] == '?' || name[i] == '[') return ListedNameToWalk;
    Asciiz path;
    MakeAsciiz(name, path);
    dos::SearchRecord record;
    if (dos::FindFirst(path.Chars, static_cast<uint8_t>(attributeMask | dos::AttrDirectory), record) !=
            dos::ErrorNone ||
        (record.Attribute & dos::AttrDirectory) != 0)
        return ListedNameToWalk;
    FoundFile found;
    KeepRecord(record, found);
    return PassesFilters(found) ? ListedFile : ListedFileFilteredOut;
}
