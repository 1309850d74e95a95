// setup's settings: the one record that holds what setup probed, what an
// earlier run saved in setup.cfg and what the user answered; reading and
// saving setup.cfg, and the texts that the template escapes stand for.
#pragma once

#include <stdint.h>

#include "capacity.h"
#include "frame/strings.h"

// A directory or file name of the settings: 80 characters on DOS.
typedef String<PathCapacity(80)> SettingPath;

struct SetupSettingsRecord {
    bool ConfigGiven;
    bool Quiet;
    bool BinOnly;
    bool Has4DOS;
    LineString ShellName;
    LineString ShellPath;
    bool UserFlag;
    LineString InlineTool;
    LineString Compiler;
    LineString CompilerOptions;
    LineString CopyCommand;
    LineString TreeCopyCommand;
    SettingPath ConfigName;
    SettingPath BaseDir;
    SettingPath DistDir;
    SettingPath BinDir;
    SettingPath IncludeDir;
    SettingPath LibDir;
    LineString PathList;
    LineString Pager;
    LineString ManualCommand;
    LineString SearchTool;
    // What to do with a distribution directory: '0' nothing, '1' copy,
    // '2' move; the character 0 also means nothing.
    char BinAction;
    char LibAction;
    char IncludeAction;
};

extern SetupSettingsRecord SetupSettings;

// The file every run saves its answers in, in the current directory.
extern const Text SettingsFileName;

// The defaults a first run proposes, from BaseDir and Has4DOS: the flag off,
// the directories below BaseDir, the compiler settings, the copy commands.
void SetDefaultSettings();

// Overlays the settings with the file named ConfigName. Ends the run when the
// file must exist (QUIET or CONFIG) and cannot be opened (3) or read (4).
void ReadSettings();
// Saves the nine values in setup.cfg. The new file is written completely
// under another name first and only then put in place of the old one, so a
// failed write leaves the earlier answers as they were.
void WriteSettings();

// The text of a template escape's selector: '1' to '9' and 'a' to 'e' name a
// setting, every other selector the empty text.
void SettingText(char selector, StringRef text);
