// The project's word list: the directories from the current one upward,
// each asked for prettify.lst, until one holds a list that may be believed.
#include "prettify/projectlist.h"

#include "capacity.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/projecttop.h"
#include "pc/trust.h"

namespace {

enum : uint16_t { MessagePlantedList = 26 };

const char ListName[] = "prettify.lst";

// The list's name in a directory (a root ends in '\\' already); false when
// it would not fit, since a name cut to fit would be another file's.
bool NameIn(Text directory, StringRef path) {
    if (directory.Length + sizeof ListName > 255) return false;
    CopyString(path, directory);
    if (directory.Chars[directory.Length - 1] != '\\') AppendChar(path, '\\');
    AppendString(path, Text(ListName));
    return true;
}

bool IsFile(Text path) {
    Asciiz name;
    MakeAsciiz(path, name);
    dos::SearchRecord found;
    return dos::FindFirst(name.Chars, dos::AttrReadOnly | dos::AttrHidden | dos::AttrArchive, found) ==
           dos::ErrorNone;
}

}  // namespace

void FindProjectList(StringRef path) {
    path.Clear();
    LineString directory;
    directory.Clear();
    AppendChar(directory, static_cast<char>('A' + dos::CurrentDrive()));
    AppendString(directory, Text(":\\"));
    char current[PathCapacity(64) + 1];
    // A directory too deep to be named has no list to look for.
    if (dos::CurrentDirectory(0, current) != dos::ErrorNone) return;
    uint8_t length = 0;
    while (length < PathCapacity(64) && current[length] != 0) ++length;
    AppendString(directory, Text(current, length));
    LineString candidate;
    // The list is named as seen from the current directory, as the files
    // of the run are: ..\..\prettify.lst two levels up.
    LineString relative;
    relative.Clear();
    for (;;) {
        if (NameIn(directory, candidate) && IsFile(candidate)) {
            // Too many levels up for that, its full name.
            LineString shown;
            CopyString(shown, candidate);
            if (relative.Length() + sizeof ListName <= 255) {
                CopyString(shown, relative);
                AppendString(shown, Text(ListName));
            }
            Asciiz name;
            MakeAsciiz(candidate, name);
            if (dos::TrustedFile(name.Chars)) {
                CopyString(path, shown);
                return;
            }
            ShowMessage(MessagePlantedList, shown);
        }
        Asciiz name;
        MakeAsciiz(directory, name);
        uint16_t cut = LastCharPos(directory, '\\');
        // The root (D:\) is the last; so is the top of a project's tree.
        if (cut == directory.Length() || dos::ProjectTop(name.Chars)) return;
        directory.SetLength(cut == 3 ? 3 : cut - 1u);
        AppendString(relative, Text("..\\"));
    }
}
