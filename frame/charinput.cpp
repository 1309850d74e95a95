// Buffered character input. A file (or redirected standard input) is read
// in blocks of InputBlockSize bytes with one DOS read each; the keyboard is
// read line by line through the ScreenDevice. The input ends at a block that
// comes back short or empty, or after a full block when the bytes the file
// held at opening are all read, so a file of exactly one block needs one
// read only.
#include "frame/charinput.h"

#include "console/device.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dirhandle.h"
#include "pc/dos.h"

bool FromKeyboard;
String<PathCapacity(80)> InputName;
CharInputBlock InputBlock;
bool InputErrorsEndRun = true;
bool InputFailed;
uint16_t InputHandle;

namespace {

enum : uint16_t {
    CannotOpenMessage = 16,
    CannotReadMessage = 18,
    OthersLinkMessage = 26,
    InputClosedMessage = 33,
};
enum : uint8_t { OpenFailedCode = 3, ReadFailedCode = 4 };

constexpr uint16_t StandardInputHandle = 0;
// Handles DOS opens for every program; they are never closed.
constexpr uint16_t LastSystemHandle = 4;

TextFile KeyboardText;
// No further block follows the one held.
bool LastBlock;
// The bytes still to come by the file's size at opening. A pipe or device
// has no size, and an empty file is found empty by its first read.
bool SizeKnown;
uint32_t BytesLeft;

// What the file holds from its current position to its end; 0 when it
// cannot tell. The position is left where it was, so it is not measured
// from beyond 2 GB, where a seek from the start (a signed offset) cannot
// come back to. An end at the largest position DOS reports may lie further
// on (a host file beyond 4 GB), so it tells nothing either.
uint32_t SizeFromHere(uint16_t handle) {
    uint32_t here, end, back;
    if (dos::SeekFile(handle, dos::SeekFromCurrent, 0, here) || here > 0x7FFFFFFFu) return 0;
    bool atEnd = dos::SeekFile(handle, dos::SeekFromEnd, 0, end) == dos::ErrorNone;
    if (dos::SeekFile(handle, dos::SeekFromStart, static_cast<int32_t>(here), back)) return 0;
    return atEnd && end != 0xFFFFFFFFu && end > here ? end - here : 0;
}

bool CannotOpen(Text name, uint16_t error) {
    uint16_t number = name.Empty()                       ? InputClosedMessage
                      : error == dos::ErrorOthersLink ? OthersLinkMessage
                                                      : CannotOpenMessage;
    ShowCommonNameMessage(number, DisplayName(name));
    if (InputErrorsEndRun) ExitProgram(OpenFailedCode);
    InputFailed = true;
    return false;
}

bool ReadFromKeyboard(char& c) {
    if (AtEndOfText(KeyboardText)) return false;
    c = ReadTextChar(KeyboardText);
    return true;
}

}  // namespace

bool OpenCharInput(Text name) {
    FromKeyboard = name.Empty() && HandleIsConsole(StandardInputHandle);
    InputBlock.Next = 0;
    InputBlock.End = 0;
    LastBlock = false;
    SizeKnown = false;
    InputFailed = false;
    if (FromKeyboard) {
        AssignScreen(KeyboardText);
        ResetText(KeyboardText);
        if (TakeTextError(KeyboardText)) return CannotOpen(name, dos::ErrorNone);
    } else if (name.Empty()) {
        InputHandle = StandardInputHandle;
        // Standard input that the program was started without is closed,
        // not empty: reading nothing from it would pass for a result.
        uint16_t information;
        if (dos::DeviceInformation(StandardInputHandle, information) != dos::ErrorNone)
            return CannotOpen(name, dos::ErrorInvalidHandle);
    } else {
        Asciiz path;
        MakeAsciiz(name, path);
        if (uint16_t error = OpenFileForReading(path.Chars, InputHandle)) {
            // Nothing is open: a later close must not close another handle.
            InputHandle = StandardInputHandle;
            return CannotOpen(name, error);
        }
    }
    CopyString(InputName, name);
    if (FromKeyboard) return true;
    BytesLeft = SizeFromHere(InputHandle);
    SizeKnown = BytesLeft != 0;
    return true;
}

bool ReadCharSlow(char& c) {
    if (FromKeyboard) return ReadFromKeyboard(c);
    if (LastBlock) return false;
    uint16_t done = 0;
    uint16_t error = dos::ReadFile(InputHandle, InputBlock.Bytes(), InputBlockSize, done);
    CheckBreak();
    if (error) {
        EndLineBeforeMessage();
        ShowCommonNameMessage(CannotReadMessage, InputName);
        if (InputErrorsEndRun) ExitProgram(ReadFailedCode);
        InputFailed = true;
        LastBlock = true;
        InputBlock.Next = 0;
        InputBlock.End = 0;
        return false;
    }
    InputBlock.Next = 0;
    InputBlock.End = done;
    if (SizeKnown) BytesLeft = done < BytesLeft ? BytesLeft - done : 0;
    LastBlock = done < InputBlockSize || (SizeKnown && BytesLeft == 0);
    if (done == 0) return false;
    c = InputBlock.Bytes()[InputBlock.Next++];
    return true;
}

void CloseCharInput() {
    if (FromKeyboard) CloseText(KeyboardText);
    else if (InputHandle > LastSystemHandle) dos::CloseFile(InputHandle);
    InputBlock.Next = 0;
    InputBlock.End = 0;
    LastBlock = true;
}
