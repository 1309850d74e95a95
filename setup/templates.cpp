// Template expansion. The template is read through the buffered character
// input, raw, so line ends and 1Ah pass like any other byte; the target is
// written through a buffered text stream whose pending error tells whether
// all of it arrived.
#include "setup/templates.h"

#include "frame/charinput.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "setup/dialogue.h"
#include "setup/messages.h"
#include "setup/outcome.h"
#include "setup/settings.h"

namespace {

TextFile TargetFile;

void ExpandInto() {
    char c;
    while (ReadChar(c)) {
        if (static_cast<uint8_t>(c) != SettingEscape) {
            WriteChar(TargetFile, c);
            continue;
        }
        char selector;
        if (!ReadChar(selector)) {
            WriteChar(TargetFile, c);
            break;
        }
        if ((selector >= '0' && selector <= '9') || (selector >= 'a' && selector <= 'z')) {
            LineString text;
            SettingText(selector, text);
            WriteText(TargetFile, text);
        } else {
            WriteChar(TargetFile, c);
            WriteChar(TargetFile, selector);
        }
    }
}

void ExpandBelowBinDir(Text templateName, Text fileName) {
    LineString target;
    CopyString(target, SetupSettings.BinDir);
    AppendString(target, fileName);
    ExpandTemplate(templateName, target);
}

}  // namespace

void ExpandTemplate(Text templateName, Text target) {
    SettingPath backup;
    CopyString(backup, target);
    ReplaceExtension(backup, "bak");
    Asciiz backupPath, targetPath;
    MakeAsciiz(backup, backupPath);
    MakeAsciiz(target, targetPath);
    dos::DeleteFile(backupPath.Chars);
    // Whatever holds the name goes aside, a link that points nowhere too;
    // the target is then made only as a new file, which follows no link and
    // so can never create or overwrite a file somewhere else.
    uint16_t moved = dos::RenameFile(targetPath.Chars, backupPath.Chars);
    if (moved != dos::ErrorNone && moved != dos::ErrorFileNotFound && moved != dos::ErrorPathNotFound) {
        ShowNameMessage(MessageCannotRename, backup);
        ExitProgram(5);
    }
    uint16_t handle;
    if (dos::CreateNewFile(targetPath.Chars, 0, handle) != dos::ErrorNone) {
        ShowNameMessage(MessageMissingOrNotCreated, target);
        ExitProgram(4);
    }
    AttachText(TargetFile, target, handle);
    WriteMessageText(MessageWriting);
    WriteChar(MessageFile, ' ');
    WriteName(MessageFile, target);
    WriteLineEnd(MessageFile);

    OpenCharInput(templateName);
    ExpandInto();
    CloseCharInput();
    // A target cut short (a full disk) would pass for a good one: the backup
    // stays, and the run ends with the failure.
    bool written = TakeTextError(TargetFile) == 0;
    bool device = TextIsDevice(TargetFile);
    CloseText(TargetFile);
    if (TakeTextError(TargetFile)) written = false;
    if (!written) {
        ShowNameMessage(device ? MessageDeviceWriteError : MessageWriteError, target);
        ExitProgram(4);
    }
}

void ExpandTemplates() {
    if (!SetupSettings.BinOnly) ExpandTemplate("install\\config.in", "units\\config");
    if (IsDirectory(SetupSettings.BinDir)) {
        ExpandBelowBinDir("install\\locate.in", "\\locate.bat");
        ExpandBelowBinDir("install\\man.in", "\\man.bat");
    } else if (IsRefusedDirectory(SetupSettings.BinDir)) {
        // A directory the user declined to create is the user's choice; one
        // that cannot be used leaves the installation without its batch
        // files, and a quiet run would otherwise not say so at all.
        ShowPathMessage(MessageBatchFilesSkipped, SetupSettings.BinDir);
        NoteIncomplete();
    }
}
