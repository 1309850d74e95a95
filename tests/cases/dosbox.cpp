// Test support: the DOSBox session. See dosbox.h.
#include "dosbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/run.h"

namespace dosbox {
namespace {

namespace fs = std::filesystem;

// The exit code is found by halving the range with IF ERRORLEVEL (true when
// the code is at least the number); labels keep to the 8 characters DOS reads.
void ExitCodeChain(std::string& batch, int low, int high) {
    char label[16];
    std::snprintf(label, sizeof label, "R%02X%02X", low, high);
    batch += ":" + std::string(label) + "\r\n";
    if (low == high) {
        batch += "ECHO " + std::to_string(low) + ">%1\r\nGOTO END\r\n";
        return;
    }
    int middle = (low + high + 1) / 2;
    std::snprintf(label, sizeof label, "R%02X%02X", middle, high);
    batch += "IF ERRORLEVEL " + std::to_string(middle) + " GOTO " + label + "\r\n";
    ExitCodeChain(batch, low, middle - 1);
    ExitCodeChain(batch, middle, high);
}

}  // namespace

bool Available() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

Session::Session() {
    root_ = scratch_.Path();
    drive_ = root_ + "/c";
    fs::create_directories(drive_);
    std::string chain = "@ECHO OFF\r\n";
    ExitCodeChain(chain, 0, 255);
    chain += ":END\r\n";
    support::WriteFile(drive_ + "/RC.BAT", chain);
    batch_ = "@ECHO OFF\r\n";
}

void Session::Command(const std::string& line) { batch_ += line + "\r\n"; }

void Session::RecordExitCode(const std::string& dosFile) { Command("CALL C:\\RC.BAT " + dosFile); }

bool Session::Run(int seconds, std::string& log) {
    support::WriteFile(drive_ + "/RUN.BAT", batch_);
    // No sound, no window, the fastest emulated CPU; HOME points at the
    // session so that DOSBox keeps no configuration of the user's.
    std::string autoexec = "mount c \"" + drive_ + "\"\n";
    if (!floppy_.empty()) autoexec += "imgmount a \"" + floppy_ + "\" -t floppy\n";
    autoexec += "c:\ncall RUN.BAT\nexit\n";
    support::WriteFile(root_ + "/dosbox.conf",
                       "[sdl]\nfullscreen=false\noutput=surface\n"
                       "[dosbox]\nmemsize=4\n" + (machine_.empty() ? "" : "machine=" + machine_ + "\n") +
                       "[cpu]\ncycles=max\n"
                       "[mixer]\nnosound=true\n"
                       "[midi]\nmpu401=none\nmididevice=none\n"
                       "[speaker]\npcspeaker=false\n"
                       "[autoexec]\n" + autoexec);
    std::string command = "cd '" + root_ + "' && HOME='" + root_ +
                          "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " + std::to_string(seconds) +
                          " dosbox -noconsole -conf dosbox.conf </dev/null >dosbox.log 2>&1";
    int status = std::system(command.c_str());
    log = support::ReadFile(root_ + "/dosbox.log");
    return status == 0;
}

}  // namespace dosbox
