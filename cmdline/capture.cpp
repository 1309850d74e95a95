// The command capture. The interpreter is settled at the first capture of a
// parse: COMSPEC when it is set, else 4DOS when it is resident (searched along
// the current directory and PATH), else the plain "command.com", which DOS
// then looks for as it does for any program name.
#include "cmdline/capture.h"

#include "capacity.h"
#include "frame/child.h"
#include "frame/tempfile.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "pc/multiplex.h"
#include "pc/replace.h"

namespace {

// The installation check of 4DOS on the multiplex interrupt.
const uint16_t FourDosCheck = 0xD44D;
const uint16_t FourDosAnswer = 0x44DD;
const Text FourDosFile("4dos.com");

bool ShellSettled;
// The capture file from its creation until it is opened for reading, so
// that the file read is the one that was made.
bool CaptureHeld;
uint16_t CaptureHandle;
LineString CaptureDirectoryName;
String<PathCapacity(80)> CaptureShell;
// 4DOS would colour the listing that it writes into the file.
String<10> CapturePrefix;

void SettleShell() {
    bool fourDos = multiplex::Call(FourDosCheck, 0) == FourDosAnswer;
    CopyString(CapturePrefix, fourDos ? Text("//ansi=no ") : Text());
    EnvironmentValue("COMSPEC", CaptureShell);
    if (CaptureShell.Empty()) {
        if (fourDos) {
            LineString path;
            EnvironmentValue("PATH", path);
            LineString list;
            CopyString(list, Text(".;"));
            AppendString(list, path);
            SearchPathList(FourDosFile, list, CaptureShell);
            if (CaptureShell.Empty()) CopyString(CaptureShell, Text("c:\\"));
            AppendString(CaptureShell, FourDosFile);
        } else {
            CopyString(CaptureShell, Text("command.com"));
        }
    }
    ShellSettled = true;
}

void RemoveFile(Text name) {
    Asciiz path;
    MakeAsciiz(name, path);
    dos::DeleteFile(path.Chars);
}

}  // namespace

void ForgetCaptureShell() { ShellSettled = false; }

Text CaptureDirectory() { return CaptureDirectoryName; }

void ReleaseCapture() {
    if (!CaptureHeld) return;
    CaptureHeld = false;
    dos::CloseFile(CaptureHandle);
}

uint16_t OpenCapture(Text name, uint16_t& handle) {
    Asciiz path;
    MakeAsciiz(name, path);
    uint16_t error = CaptureHeld ? dos::ReopenForReading(CaptureHandle, path.Chars, handle)
                                 : OpenFileForReading(path.Chars, handle);
    ReleaseCapture();
    return error;
}

uint8_t CaptureCommand(Text command, StringRef pendingCapture) {
    if (!ShellSettled) SettleShell();
    ReleaseCapture();
    pendingCapture.Clear();
    TempDirectory(Text(), CaptureDirectoryName);
    if (!MakeTempFile(Text(), pendingCapture, CaptureHandle)) return CaptureNotCreated;
    CaptureHeld = true;

    // "/c", the command and the redirection into the capture file. A line cut
    // short would send the output to some other file, so it must fit whole.
    // A blank follows "/c": some interpreters take the switch only as a word
    // of its own, and none minds the blank.
    String<PathCapacity(128)> line;
    line.Clear();
    unsigned needed = CapturePrefix.Length() + 3 + command.Length + 1 + pendingCapture.Length();
    if (needed > line.Capacity) {
        ReleaseCapture();
        RemoveFile(pendingCapture);
        pendingCapture.Clear();
        return 11;
    }
    AppendString(line, CapturePrefix);
    AppendString(line, Text("/c "));
    AppendString(line, command);
    AppendChar(line, '>');
    AppendString(line, pendingCapture);

    if (RunProgram(CaptureShell, line) != dos::ErrorNone) {
        // An interpreter that cannot be started is a command that failed.
        ReleaseCapture();
        RemoveFile(pendingCapture);
        pendingCapture.Clear();
        return 11;
    }
    return dos::ChildExitCode() != 0 ? 11 : 0;
}
