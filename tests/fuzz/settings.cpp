// Fuzz target: setup's settings file. Input: the mode ('n' an answer file
// that may be missing, 'q' QUIET, 'c' CONFIG, 'f' a disk that fills up when
// the answers are saved, 'r' a read-only setup.cfg; then the disk limit's
// digit), then setup.cfg's text (none at all when the input has no NUL).
// Reading must end only as its table says, leave setup.cfg as it was and
// no file open; saving what was read and reading it again must give the
// same nine values, and a save that fails must leave setup.cfg whole and
// no temporary file.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "frame/text.h"
#include "setup/settings.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/memorydisk.h"

namespace {

const std::string Config = "SETUP.CFG";

void Read(void*) { ReadSettings(); }
void Save(void*) { WriteSettings(); }

std::string Values() {
    const SetupSettingsRecord& s = SetupSettings;
    std::string values = s.UserFlag ? "1" : "0";
    for (Text t : {Text(s.InlineTool), Text(s.Compiler), Text(s.CompilerOptions), Text(s.BaseDir), Text(s.DistDir),
                   Text(s.BinDir), Text(s.LibDir), Text(s.IncludeDir)})
        values += "|" + std::string(t.Chars, t.Length);
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string control = input.substr(0, split);
    char mode = control.empty() ? 'n' : control[0];
    size_t limit = control.size() > 1 ? static_cast<uint8_t>(control[1]) : 0;
    bool present = split != std::string::npos;
    std::string content = present ? input.substr(split + 1) : "";

    memorydisk::Clear();
    if (present) memorydisk::Put(Config, content, mode == 'r');
    SetupSettings = SetupSettingsRecord{};
    SetupSettings.Quiet = mode == 'q';
    SetupSettings.ConfigGiven = mode == 'c';
    CopyString(SetupSettings.ConfigName, Text("setup.cfg"));
    std::vector<std::string> files = memorydisk::Paths();

    int end = harness::Run(Read, nullptr);
    std::string now;
    Require(memorydisk::Paths() == files && (!present || (memorydisk::Get(Config, now) && now == content)),
            "reading changed the files");
    if (end != harness::NoExit) {
        Require((end == 3 && !present) || end == 4, "reading ended with " + std::to_string(end));
        Require(SetupSettings.Quiet || SetupSettings.ConfigGiven, "reading ended a run that may go on");
        return 0;
    }
    Require(memorydisk::OpenHandles() == 0, "reading left a file open");

    std::string read = Values();
    if (mode == 'f') memorydisk::LimitSize(content.size() + limit);
    end = harness::Run(Save, nullptr);
    Require(end == harness::NoExit, "saving ended the run");
    Require(memorydisk::OpenHandles() == 0, "saving left a file open");
    std::vector<std::string> after = memorydisk::Paths();
    // setup.cfg and nothing else; none at all when there was none and the
    // save failed.
    Require(after.size() == 1 || (!present && after.empty()), "saving left " + std::to_string(after.size()) + " files");
    std::string saved;
    if (!memorydisk::Get(Config, saved)) return 0;
    // A failed save keeps the old file as it was.
    if (present && saved == content) return 0;
    Require(!(mode == 'r' && present), "a read-only setup.cfg was replaced");
    memorydisk::LimitSize(static_cast<size_t>(-1));
    SetupSettings.Quiet = true;
    end = harness::Run(Read, nullptr);
    Require(end == harness::NoExit, "the saved answers cannot be read");
    Require(Values() == read, "the saved answers read back as " + Values() + " instead of " + read);
    return 0;
}
