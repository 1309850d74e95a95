// The search list of setup's message database.
#include "setup/database.h"

#include "frame/messages.h"
#include "frame/text.h"

// Builds one semicolon-separated list, bin and tools first, then the installed directory and
// setup's own; an empty directory adds no semicolon, hence no empty entry.
void LocateSetupDatabase(Text installed) {
    LineString list;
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
    LocateMessageDatabaseIn(list);
}
