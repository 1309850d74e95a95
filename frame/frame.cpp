// The program frame: the start-up sequence in counted stages, the two output
// texts, the Ctrl-Break handler with its safe-point check, the out-of-memory
// hook, and ExitProgram.
#include "frame/frame.h"

#include "console/device.h"
#include "console/screen.h"
#include "console/writer.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/psp.h"
#include "pc/stack.h"

uint16_t FrameStage;

TextFile OutputFile;
TextFile MessageFile;
bool Interactive;

String<79> ProgramName;
String<79> MessageSection;
String<PathCapacity(8)> ProgramFileName;
String<79> PagePrompt;

dos::FarPointer SavedBreakVector;
void (*ExitCleanup)();
bool SuccessDenied;

namespace {

enum : uint8_t { BreakVector = 0x1B };

// Set by BreakHandler, which may run in the middle of a DOS or BIOS call
// (on the host: from a signal handler), so it does nothing but this and
// tell a line input that waits in DOS to end.
volatile uint8_t BreakPending;
// Set once ExitProgram has begun, so that a break while it closes the output
// files does not start the exit a second time.
bool Ending;

// Message numbers the frame shows: setup's own section gives 23 to one of its
// questions, so out of memory is 49 there.
enum : uint16_t {
    PagePromptMessage = 21,
    OutOfMemoryMessage = 23,
    SetupOutOfMemoryMessage = 49,
    OutputFailedMessage = 32,  // common
};


uint16_t OutOfMemoryNumber() {
    return SameText(MessageSection, "setup") ? SetupOutOfMemoryMessage : OutOfMemoryMessage;
}

// Binds a stream to the console when its handle is the console, else to the
// DOS handle as buffered text, and opens it for writing.
void OpenOutput(TextFile& stream, uint8_t handle) {
    if (HandleIsConsole(handle)) {
        AssignScreen(stream);
        RewriteText(stream);
        return;
    }
    // The empty name opens standard output; the handle is then set to the
    // one the stream stands for.
    AssignText(stream, Text());
    RewriteText(stream);
    SetTextHandle(stream, handle);
}

// Closes an output text: the error that kept it from its file, or 0. One
// body for both texts keeps the exit small.
[[gnu::noinline]] uint16_t ClosedWithError(TextFile& stream) {
    CloseText(stream);
    return TakeTextError(stream);
}

}  // namespace

void StartTool(Text name) {
    StartConsole();
    InitFrame();
    SetProgramName(name);
}

void InitFrame() {
    FrameStage = 0;
    SavedBreakVector = dos::GetInterruptVector(BreakVector);
    dos::SetInterruptVector(BreakVector, dos::RoutineAddress(BreakHandler));
    heap::SetOutOfMemoryHook(HeapErrorHandler);
    FrameStage = 1;

    LoadCountryInfo();
    LocateMessageDatabase();
    SetProgramName(ProgramFileName);
    LineString prompt;
    CommonMessageText(PagePromptMessage, prompt);
    CopyString(PagePrompt, prompt);
    FrameStage = 2;

    OpenOutput(OutputFile, 1);
    Interactive = HandleIsConsole(1) && HandleIsConsole(0);
    OpenOutput(MessageFile, 2);
    FrameStage = 3;
}

void SetProgramName(Text name) {
    CopyString(MessageSection, name);
    LowerAscii(MessageSection);
    CopyString(ProgramName, MessageSection);
}

// Entry 1 of the system file table is the console DOS opened at boot. Some
// DOS versions hand out other entries for the console as well, which the
// device information word still shows as the console device.
bool HandleIsConsole(uint8_t handle) {
    if (psp::HandleEntry(handle) == 1) return true;
    uint16_t information;
    if (dos::DeviceInformation(handle, information) != dos::ErrorNone) return false;
    uint16_t console = handle == 0 ? dos::DeviceConsoleInput : dos::DeviceConsoleOutput;
    return (information & (dos::DeviceIsCharacter | console)) == (dos::DeviceIsCharacter | console);
}

void ExitProgram(uint16_t code) {
    // A stack that passed its bottom may have damaged what the exit needs.
    stack::Check();
    Ending = true;
    // DOS closes the handles when the program ends: handle 1 must be the
    // program's own again, or its file would stay open and the console's
    // count would drop.
    EndLineEcho();
    if (void (*cleanup)() = ExitCleanup) {
        ExitCleanup = nullptr;  // once, also when the cleanup itself ends the run
        cleanup();
    }
    if (FrameStage >= 3) {
        // Results that never reached their file or pipe are said once, where
        // messages still go; a reader that went away (a broken pipe, where
        // the host does not end the program for it) needs no word. Such a
        // failure wins over a tool's findings (prettify -C's 5) and over
        // lesser failures, as the highest code does.
        uint16_t failed = ClosedWithError(OutputFile);
        if (failed != 0 && failed != dos::ErrorBrokenPipe) ShowCommonMessage(OutputFailedMessage);
        failed |= ClosedWithError(MessageFile);
        if (failed != 0 && (code < 4 || code == 5)) code = 4;
    }
    if (SuccessDenied && code == 0) code = 3;
    // A break that came after the last safe point, or while the files were
    // being closed, was never acted on: the run still ends as a break.
    if (BreakPending) {
        SpeakerOff();
        code = 255;
    }
    // The break vector goes back before the program ends, whatever way it ends.
    if (FrameStage >= 1) dos::SetInterruptVector(BreakVector, SavedBreakVector);
    dos::Terminate(static_cast<uint8_t>(code & 0xFF));
}

// A question DOS is reading at the console ends now, not at Enter.
void BreakHandler() {
    BreakPending = 1;
    dos::EndLineInput();
}

void CheckBreak() {
    stack::Check();
    if (!BreakPending || Ending) return;
    dos::SetInterruptVector(BreakVector, SavedBreakVector);
    SpeakerOff();
    ExitProgram(255);
}

heap::HookAnswer HeapErrorHandler(uint16_t size) {
    if (size == 0) return heap::HookAnswer::Fail;
    if (FrameStage >= 3) {
        ShowMessage(OutOfMemoryNumber());
    } else {
        // The output files are not there yet: the console start has bound the
        // runtime's standard output to the screen. When memory ran out even
        // for the screen's buffers, that text is closed, and the report goes
        // to the DOS handle of standard error instead, through the stream's
        // own buffer, which takes no memory.
        LineString text;
        MessageText(OutOfMemoryNumber(), text);
        bool onScreen = StandardOutput.Mode == TextMode::Output;
        if (!onScreen) {
            AssignText(StandardOutput, Text());
            RewriteText(StandardOutput);
            SetTextHandle(StandardOutput, 2);
        }
        WriteText(StandardOutput, ProgramFileName);
        WriteText(StandardOutput, ": ");
        WriteText(StandardOutput, text);
        WriteLineEnd(StandardOutput);
        if (!onScreen) CloseText(StandardOutput);
    }
    ExitProgram(1);
}
