// countdown when memory runs short or its output cannot be written: it
// takes nothing from the heap, so every heap size gives the usual line; a
// standard output past the file size limit loses the line, but the run still
// ends normally instead of being killed.
#include <gtest/gtest.h>

#include "support/faults.h"
#include "support/run.h"

namespace {

TEST(CountdownFaults, EveryHeapSizeEndsSoundly) {
    support::RunOptions options;
    options.Unset = {"COUNTRY", "PC_TRACE"};
    options.Env = {"PC_DATE=2026-12-22"};
    EXPECT_EQ(support::SweepHeapSizes(support::ToolPath("countdown"), {}, options, "countdown: Not enough memory."), 0);
}

TEST(CountdownFaults, AFullOutputFileFailsTheRun) {
    support::ScratchDir scratch;
    support::RunResult run = support::Run(
        "/bin/sh", {"-c", "ulimit -f 0; exec " + support::ToolPath("countdown") + " > " + (scratch / "out")});
    // The line that could not be written is a failure, and said so.
    EXPECT_EQ(run.ExitCode, 4) << run.Err;
    EXPECT_EQ(run.Err, "countdown: Error writing the standard output.\n");
    EXPECT_EQ(support::ReadFile(scratch / "out"), "");
}

}  // namespace
