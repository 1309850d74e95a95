// setup: installs the suite's distribution from the directory it is started
// in. It probes the machine, overlays the answers of an earlier run, asks for
// the target directories and compiler settings, saves the answers, copies or
// moves the bin, lib and include files, and writes the configuration and
// batch files from their templates.
#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "setup/database.h"
#include "setup/dialogue.h"
#include "setup/install.h"
#include "setup/messages.h"
#include "setup/outcome.h"
#include "setup/probes.h"
#include "setup/settings.h"
#include "setup/templates.h"

namespace {

constexpr OptionSpec SetupOptions[] = {
    OptionRow("HELP", "", '?', 0),
    VersionRow,
    OptionRow("CONFIG", "", 'C', OptionTakesValue),
    OptionRow("QUIET", "", 'Q', 0),
};

void TakeOptions() {
    if (ArgumentCount != 0) {
        ShowMessage(MessageUsage);
        ExitProgram(2);
    }
    SetupSettings.Quiet = OptionCount[LetterIndex('Q')] > 0;
    SetupSettings.ConfigGiven = OptionCount[LetterIndex('C')] > 0;
    CopyString(SetupSettings.ConfigName, SettingsFileName);
    if (!SetupSettings.ConfigGiven) return;
    CopyString(SetupSettings.ConfigName, OptionValues[LetterIndex('C')]->Text);
    if (SetupSettings.ConfigName.Empty()) {
        ShowMessage(MessageUsage);
        ExitProgram(2);
    }
}

}  // namespace

int main() {
    StartTool("setup");
    LocateSetupDatabase(Text());
    ParseCommandLine(SetupOptions, sizeof SetupOptions);
    TakeOptions();
    CheckDistribution();

    WriteLineEnd(MessageFile);
    ShowMessage(MessageLooking);
    ProbeInterpreter();
    ProbeEnvironment();
    ProbeBaseDirectory();
    SetDefaultSettings();
    ProbePager();
    ProbeSearchTool();

    ReadSettings();
    if (!SetupSettings.Quiet) {
        // Without its texts every question would be blank and every yes/no
        // default would read as yes: the dialogue cannot run blind. A quiet
        // run asks nothing and goes on.
        if (!MessageDatabaseFound()) {
            ShowMessage(MessageBinDirQuestion);
            EndWithoutSetupDatabase();
        }
        AskSettings();
        WriteSettings();
    }
    NoteRefusedDirectories();
    BuildManualCommand();
    CopyDistribution();
    ExpandTemplates();
    ExitProgram(FinalExitCode());
}
