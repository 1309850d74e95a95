// The version line. The number is the build's, so that a program never
// claims the version of a database that lies beside it.
#include "frame/version.h"

#include "frame/frame.h"
#include "frame/messages.h"
#include "suite_version.h"

namespace {

// The common message that names the suite.
const uint16_t MessageSuiteName = 19;

}  // namespace

const Text SuiteVersion(SuiteVersionNumber, sizeof SuiteVersionNumber - 1);

void ShowVersion() {
    LineString suite;
    CommonMessageText(MessageSuiteName, suite);
    WriteText(OutputFile, ProgramName);
    if (!suite.Empty()) {
        WriteText(OutputFile, " (");
        WriteText(OutputFile, suite);
        WriteChar(OutputFile, ')');
    }
    WriteChar(OutputFile, ' ');
    WriteText(OutputFile, SuiteVersion);
    WriteLineEnd(OutputFile);
}
