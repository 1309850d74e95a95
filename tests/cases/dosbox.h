// Test support: DOS programs run in a headless DOSBox - a private directory
// mounted as C:, a private configuration, the commands of one batch file run
// from the autoexec, and a hard kill after a time limit, since DOSBox
// ignores polite signals while a program hangs. Starting DOSBox costs most
// of a second, so one session runs many programs.
#pragma once

#include <string>

#include "support/run.h"

namespace dosbox {

// Whether DOSBox is installed.
bool Available();

class Session {
public:
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The host directory that DOS sees as C:\.
    const std::string& Drive() const { return drive_; }
    // The machine DOSBox emulates (its machine= setting: hercules, cga,
    // ega, vgaonly...); empty for DOSBox's own.
    void SetMachine(const std::string& machine) { machine_ = machine; }
    // A FAT floppy image that DOS sees as A:.
    void MountFloppy(const std::string& image) { floppy_ = image; }
    // A line of the batch file the session runs (echo is off).
    void Command(const std::string& line);
    // A command that writes the exit code of the program run just before it
    // to a file, as a decimal number, through a chain of IF ERRORLEVEL.
    void RecordExitCode(const std::string& dosFile);
    // Runs DOSBox until the batch file has ended or the time limit passed;
    // false (with DOSBox's output in `log`) when it had to be killed.
    bool Run(int seconds, std::string& log);

private:
    support::ScratchDir scratch_;
    std::string root_;
    std::string drive_;
    std::string batch_;
    std::string floppy_;
    std::string machine_;
};

}  // namespace dosbox
