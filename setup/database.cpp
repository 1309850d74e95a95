// The search list of setup's message database, and the end of a run that
// needs it and finds none.
#include "setup/database.h"

#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"

namespace {

// Joins the directories to search into one semicolon-separated list, which goes either to the
// database lookup or, split again at the semicolons, into the closing message; an empty directory
// adds no separator.
void SearchList(Text installed, LineString& list) {
    CopyString(list, Text("bin;tools"));
    if (!installed.Empty()) {
        AppendChar(list, ';');
        AppendString(list, installed);
    }
    LineString own;
    ProgramDirectory(own);
    if (!own.Empty()) {
        AppendChar(list, ';');
        AppendString(list, own);
    }
}

}  // namespace

void LocateSetupDatabase(Text installed) {
    LineString list;
    SearchList(installed, list);
    LocateMessageDatabaseIn(list);
}

void EndWithoutSetupDatabase() {
    LineString list;
    SearchList(Text(), list);
    ReportMissingDatabase(Text(" is missing in "));
    unsigned start = 0;
    // Here i counts from 0 but list[] from 1. Running to i == Length writes the last name, which
    // no semicolon follows: "bin;tools" alone is cut at 3 and 9.
    for (unsigned i = 0; i <= list.Length(); ++i) {
        if (i < list.Length() && list[i + 1] != ';') continue;
        if (start != 0) WriteText(MessageFile, ", ");
        WriteName(MessageFile, Text(list.Chars() + start, static_cast<uint8_t>(i - start)));
        start = i + 1;
    }
    WriteChar(MessageFile, '.');
    WriteLineEnd(MessageFile);
    ExitProgram(3);
}
