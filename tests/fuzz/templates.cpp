// Fuzz target: setup's template expansion. Input, split at NUL bytes: the
// mode ('n' no old target, 'o' an old target, 'f' an old target and a disk
// that fills up while the new one is written; then the disk limit's digit),
// the template, then values for the settings the escapes name. A finished
// expansion must equal a plain reading of the escape rule (F5h and a digit
// or lower-case letter: that setting's text; any other F5h stays), with the
// old target kept as the backup; a failed one must keep the old target in
// one of the two names and never touch the template.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "frame/text.h"
#include "setup/settings.h"
#include "setup/templates.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/memorydisk.h"

namespace {

const std::string Template = "INSTALL\\CONFIG.IN";
const std::string Target = "UNITS\\CONFIG";
const std::string Backup = "UNITS\\CONFIG.bak";
const std::string OldTarget = "old target\r\n";

void Expand(void*) { ExpandTemplate(Text("install\\config.in"), Text("units\\config")); }

std::string Expected(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (static_cast<uint8_t>(c) != SettingEscape || i + 1 == text.size()) {
            out += c;
            continue;
        }
        char selector = text[++i];
        if ((selector >= '0' && selector <= '9') || (selector >= 'a' && selector <= 'z')) {
            LineString value;
            SettingText(selector, value);
            out += std::string(value.Chars(), value.Length());
        } else {
            out += c;
            out += selector;
        }
    }
    return out;
}

std::string Content(const std::string& path) {
    std::string content;
    return memorydisk::Get(path, content) ? content : "<gone>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = harness::Parts(data, size, 16);
    char mode = parts[0].empty() ? 'n' : parts[0][0];
    size_t limit = parts[0].size() > 1 ? static_cast<uint8_t>(parts[0][1]) * 4u : 0;
    const std::string& text = parts[1];

    SetupSettings = SetupSettingsRecord{};
    StringRef settings[] = {SetupSettings.InlineTool, SetupSettings.Compiler,   SetupSettings.CompilerOptions,
                            SetupSettings.CopyCommand, SetupSettings.TreeCopyCommand, SetupSettings.BaseDir,
                            SetupSettings.DistDir,    SetupSettings.BinDir,     SetupSettings.LibDir,
                            SetupSettings.ManualCommand, SetupSettings.SearchTool, SetupSettings.IncludeDir,
                            SetupSettings.Pager};
    for (size_t i = 0; i < 13; ++i) {
        const std::string& value = parts[2 + i];
        CopyString(settings[i], Text(value.data(), static_cast<uint8_t>(value.size() < 255 ? value.size() : 255)));
    }
    SetupSettings.UserFlag = parts[15].size() % 2 == 1;

    memorydisk::Clear();
    memorydisk::Put(Template, text);
    bool old = mode == 'o' || mode == 'f';
    if (old) memorydisk::Put(Target, OldTarget);
    if (mode == 'f') memorydisk::LimitSize(text.size() + OldTarget.size() + limit);

    int end = harness::Run(Expand, nullptr);
    Require(Content(Template) == text, "the template changed");
    if (end == harness::NoExit) {
        Require(memorydisk::OpenHandles() == 0, "a file was left open");
        Require(Content(Target) == Expected(text), "the target is not the expansion");
        Require(Content(Backup) == (old ? OldTarget : "<gone>"), "the old target is not the backup");
        return 0;
    }
    Require(end == 4 || end == 5, "an end with code " + std::to_string(end));
    if (old) Require(Content(Target) == OldTarget || Content(Backup) == OldTarget, "the old target was lost");
    return 0;
}
