// The project's word list: the directories from the current one upward,
// each asked for prettify.lst, until one holds a list that may be believed.
#include "prettify/projectlist.h"

#include "capacity.h"
#include "frame/memory.h"
#include "frame/messages.h"
#include "pc/dos.h"
#include "pc/projecttop.h"
#include "pc/trust.h"

namespace {

enum : uint16_t { MessagePlantedList = 26 };

const char ListName[] = "prettify.lst";
constexpr unsigned NameLength = sizeof ListName - 1;

// The directory being looked in, with its '\\', then the list's name.
char Full[PathCapacity(64) + 4 + sizeof ListName];

}  // namespace

String<PathCapacity(80)> ProjectList;

void FindProjectList() {
    Full[0] = static_cast<char>('A' + dos::CurrentDrive());
    Full[1] = ':';
    Full[2] = '\\';
    // A directory too deep to be named has no list to look for.
    if (dos::CurrentDirectory(0, Full + 3) != dos::ErrorNone) return;
    uint16_t end = 3;
    while (Full[end] != 0) ++end;
    if (end > 3) Full[end++] = '\\';
    // The list is named as the files of the run are, from the current
    // directory: ..\..\prettify.lst two levels up.
    uint8_t up = 0;
    for (;;) {
        CopyBytes(Full + end, ListName, sizeof ListName);
        dos::SearchRecord found;
        if (dos::FindFirst(Full, dos::AttrReadOnly | dos::AttrHidden | dos::AttrArchive, found) == dos::ErrorNone) {
            // Its name from the current directory, or its full name when
            // that is shorter; one too long to be named is passed over.
            bool relative = 3u * up < end;
            uint16_t length = (relative ? 3u * up : end) + NameLength;
            if (length <= ProjectList.Capacity) {
                char* name = ProjectList.Chars();
                if (relative) {
                    for (uint8_t level = 0; level < up; ++level) CopyBytes(name + 3 * level, "..\\", 3);
                    CopyBytes(name + 3 * up, ListName, NameLength);
                } else {
                    CopyBytes(name, Full, length);
                }
                ProjectList.SetLength(length);
                if (dos::TrustedFile(Full)) return;
                ShowNameMessage(MessagePlantedList, ProjectList);
                ProjectList.Clear();
            }
        }
        Full[end] = 0;
        // The root is the last; so is the top of a project's tree.
        if (end == 3 || dos::ProjectTop(Full)) return;
        do --end;
        while (Full[end - 1] != '\\');
        ++up;
    }
}
