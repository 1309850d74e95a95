// The end of a run at a drive that does not exist or is not ready.
#include "frame/drivefault.h"

#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/drives.h"

namespace {

enum : uint16_t { DriveMissingMessage = 36, DriveNotReadyMessage = 37 };
constexpr uint16_t DriveFaultExitCode = 3;

}  // namespace

DriveFault FindDriveFault(Text path) {
    Asciiz name;
    MakeAsciiz(path, name);
    DriveFault fault;
    fault.Error = drives::FaultOf(name.Chars, fault.Letter);
    return fault;
}

bool ShowDriveFault(DriveFault fault) {
    // Without a fault nothing is printed, and EndAtDriveFault returns to its caller.
    if (fault.Error == dos::ErrorNone) return false;
    // No closing zero, so the length 2 goes with it.
    char drive[2] = {fault.Letter, ':'};
    // Every error but an invalid drive gets message 37.
    ShowCommonMessage(fault.Error == dos::ErrorInvalidDrive ? DriveMissingMessage : DriveNotReadyMessage,
                      Text(drive, 2));
    return true;
}

void EndAtDriveFault(DriveFault fault) {
    // The 3 can still change in ExitProgram: to 4 when an output text failed to close properly, to
    // 255 when a break is pending.
    if (ShowDriveFault(fault)) ExitProgram(DriveFaultExitCode);
}

void EndAtDriveFault(Text path) { EndAtDriveFault(FindDriveFault(path)); }
