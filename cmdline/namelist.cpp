// The names beyond the arguments. The list is read through a text stream
// on its DOS handle (so a FIFO serves, as a shell's <(...) gives one): a
// name is its characters up to the separator, with the CR of a CR LF line
// end dropped, and the machine (names.h) turns each into its DOS form. A
// 1Ah ends the list, as it ends every DOS text.
#include "cmdline/namelist.h"

#include "capacity.h"
#include "cmdline/filelist.h"
#include "cmdline/filters.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dirhandle.h"
#include "pc/dos.h"
#include "pc/names.h"

uint8_t NameListFailure;

namespace {

// Common messages.
enum : uint16_t {
    MessageCannotOpen = 16,
    MessageReadError = 18,
    MessageOthersLink = 26,
    MessageInputClosed = 33,
    MessageNameTooLong = 42,
};

const char EndOfText = 0x1A;
// A longer name would be cut where an argument's name is kept, and might
// then name another file.
const uint8_t LongestName = PathCapacity(79);

Text ListName;
bool ListGiven;
bool NulSeparated;
TextFile ListFile;

void Fail(uint8_t code) {
    if (code > NameListFailure) NameListFailure = code;
}

// One name of the list; false when the list is done, and then closed. A
// name that does not fit is read to its end and reported.
bool ReadListedName(StringRef name) {
    const char separator = NulSeparated ? '\0' : '\n';
    for (;;) {
        unsigned length = 0;
        char c;
        while ((c = ReadTextChar(ListFile)) != separator && c != EndOfText)
            if (++length <= name.Capacity) name[length] = c;
        // A read error ends the list, and the name it cut short, which
        // might name another file, is not taken.
        bool failed = TakeTextError(ListFile) != 0;
        if (failed || (c == EndOfText && length == 0)) {
            if (failed) {
                ShowCommonNameMessage(MessageReadError, ListName);
                Fail(4);
            }
            CloseText(ListFile);
            return false;
        }
        bool fits = length <= name.Capacity;
        if (fits && !NulSeparated && length > 0 && name[length] == '\r') --length;
        name.SetLength(length);
        if (fits && names::ListedNameDosForm(name.Chars(), name.Length(), name.Raw, LongestName)) {
            if (name.Length() != 0) return true;
            continue;
        }
        ShowCommonNameMessage(MessageNameTooLong, name);
        Fail(3);
    }
}

}  // namespace

bool NamesBeyondArguments() { return ListGiven || names::ArgumentsBeyondTail() != 0; }

void OpenNameList(Text listName, bool nulSeparated) {
    ListName = listName;
    ListGiven = true;
    NulSeparated = nulSeparated;
    uint16_t handle = 0;
    uint16_t error;
    uint16_t number = MessageCannotOpen;
    if (SameText(listName, "-")) {
        // Standard input that the program was started without is closed,
        // not an empty list.
        uint16_t information;
        error = dos::DeviceInformation(handle, information);
        number = MessageInputClosed;
    } else {
        Asciiz path;
        MakeAsciiz(listName, path);
        error = dos::OpenFile(path.Chars, dos::AccessRead, handle);
        if (error == dos::ErrorOthersLink) number = MessageOthersLink;
    }
    if (error != dos::ErrorNone) {
        ShowCommonNameMessage(number, listName);
        Fail(3);
        return;
    }
    AttachText(ListFile, listName, handle, TextMode::Input);
}

bool NextListedName(StringRef name) {
    if (names::NextArgumentBeyondTail(name.Raw, name.Capacity)) return true;
    return ListFile.Mode == TextMode::Input && ReadListedName(name);
}

uint8_t LookUpListedName(Text name, uint8_t attributeMask) {
    if (ExcludedPath(name)) return ListedNamePassedOver;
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
    return PassesFilters(found) ? ListedFile : ListedNamePassedOver;
}
