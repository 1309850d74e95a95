// A tool that crashes with the terminal in raw mode, in a real terminal
// (tmux): the terminal's modes are back as the shell had them, and the way
// the tool died still shows - the signal in the exit status, and in the
// checking build the sanitizer's report of the fault.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace {

struct Crash {
    std::string How;
    int PlainStatus;     // 128 + the signal that ends the plain build's tool
    int CheckingStatus;  // the same in the checking build
    std::string Report;  // what the checking build's report says; empty: none
};

TEST(TerminalCrash, TheModesComeBackAndTheFaultIsStillReported) {
    const Crash crashes[] = {
        {"segv", 128 + 11, 128 + 6, "AddressSanitizer: SEGV on unknown address"},
        {"abort", 128 + 6, 128 + 6, ""},
        {"trap", 128 + 4, 128 + 4, ""},
    };
    for (const auto& crash : crashes) {
        support::ScratchDir scratch;
        std::string report = scratch / "stderr";
        support::Terminal terminal("before=$(stty -g); " + support::ToolPath("crashraw") + " " + crash.How +
                                   " 2>" + report + "; code=$?; [ \"$(stty -g)\" = \"$before\" ] && echo modes-restored; "
                                   "(exit $code)");
        int status = terminal.WaitExit(20000);
        EXPECT_EQ(status, CHECKING_BUILD ? crash.CheckingStatus : crash.PlainStatus) << crash.How;
        EXPECT_TRUE(terminal.WaitFor("modes-restored", 1000)) << crash.How;
        if (CHECKING_BUILD && !crash.Report.empty())
            EXPECT_NE(support::ReadFile(report).find(crash.Report), std::string::npos)
                << crash.How << ": " << support::ReadFile(report);
    }
}

}  // namespace
